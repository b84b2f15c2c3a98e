// Which facts decide the answer: whole runs for the choices, and the verdict itself for what
// no stand-in file can hold (a missing record, an offset from UTC).
#include "duochk.h"
#include "helpers.h"
#include "standin_platform.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using duochk_test::At;
using duochk_test::RunCase;

const platform::DateTime Noon = At(1995, 8, 26, 12, 0, 0);

/// Whole runs on the stand-in platform: a file and another that differs from it in one fact,
/// compared quietly under each choice of facts.
class FactsCompared : public testing::TestWithParam<RunCase> {};

TEST_P(FactsCompared, ComparesOnlyTheChosenFacts) {
  standin::ExpectRun(GetParam(), {{"base", 10, Noon},
                                  {"second", 10, At(1995, 8, 26, 12, 0, 1)},
                                  {"minute", 10, At(1995, 8, 26, 12, 1, 0)},
                                  {"hour", 10, At(1995, 8, 26, 0, 0, 0)},
                                  {"day", 10, At(1995, 8, 27, 12, 0, 0)},
                                  {"month", 10, At(1995, 9, 26, 12, 0, 0)},
                                  {"year", 10, At(1996, 8, 26, 12, 0, 0)},
                                  {"size", 11, Noon},
                                  {"big", 4294967297u, Noon},
                                  {"one", 1, Noon}});
}

std::vector<RunCase> FactCases() {
  return {
      {"equal_all", {"base", "base", "/q"}, "", 0},
      {"equal_dates", {"base", "base", "/dq"}, "", 0},
      {"equal_times", {"base", "base", "/tq"}, "", 0},
      {"equal_sizes", {"base", "base", "/sq"}, "", 0},
      {"seconds_all", {"base", "second", "/q"}, "", 1},
      {"seconds_dates", {"base", "second", "/dq"}, "", 0},
      {"seconds_times", {"base", "second", "/tq"}, "", 1},
      {"seconds_sizes", {"base", "second", "/sq"}, "", 0},
      {"minute_all", {"base", "minute", "/q"}, "", 1},
      {"minute_dates", {"base", "minute", "/dq"}, "", 0},
      {"minute_times", {"base", "minute", "/tq"}, "", 1},
      {"minute_sizes", {"base", "minute", "/sq"}, "", 0},
      {"hour_all", {"base", "hour", "/q"}, "", 1},
      {"hour_dates", {"base", "hour", "/dq"}, "", 0},
      {"hour_times", {"base", "hour", "/tq"}, "", 1},
      {"hour_sizes", {"base", "hour", "/sq"}, "", 0},
      {"day_all", {"base", "day", "/q"}, "", 1},
      {"day_dates", {"base", "day", "/dq"}, "", 1},
      {"day_times", {"base", "day", "/tq"}, "", 0},
      {"day_sizes", {"base", "day", "/sq"}, "", 0},
      {"month_all", {"base", "month", "/q"}, "", 1},
      {"month_dates", {"base", "month", "/dq"}, "", 1},
      {"month_times", {"base", "month", "/tq"}, "", 0},
      {"month_sizes", {"base", "month", "/sq"}, "", 0},
      {"year_all", {"base", "year", "/q"}, "", 1},
      {"year_dates", {"base", "year", "/dq"}, "", 1},
      {"year_times", {"base", "year", "/tq"}, "", 0},
      {"year_sizes", {"base", "year", "/sq"}, "", 0},
      {"size_all", {"base", "size", "/q"}, "", 1},
      {"size_dates", {"base", "size", "/dq"}, "", 0},
      {"size_times", {"base", "size", "/tq"}, "", 0},
      {"size_sizes", {"base", "size", "/sq"}, "", 1},
      // 4 GiB + 1 and 1 agree in their low 32 bits only.
      {"size_above_32_bits_all", {"big", "one", "/q"}, "", 1},
      {"size_above_32_bits_dates", {"big", "one", "/dq"}, "", 0},
      {"size_above_32_bits_times", {"big", "one", "/tq"}, "", 0},
      {"size_above_32_bits_sizes", {"big", "one", "/sq"}, "", 1},
  };
}

INSTANTIATE_TEST_SUITE_P(Facts, FactsCompared, testing::ValuesIn(FactCases()),
                         duochk_test::CaseName);

TEST(Verdict, AMissingFileFailsWhateverIsChosen) {
  const platform::DateTime Tm = Noon;
  for (int Choice = 0; Choice < 8; ++Choice) {
    const bool Dt = Choice & 1, Tm_ = Choice & 2, Sz = Choice & 4;
    EXPECT_EQ(duochk::Verdict(&Tm, nullptr, 1, 1, Dt, Tm_, Sz), 1);
    EXPECT_EQ(duochk::Verdict(nullptr, &Tm, 1, 1, Dt, Tm_, Sz), 1);
    EXPECT_EQ(duochk::Verdict(nullptr, nullptr, 1, 1, Dt, Tm_, Sz), 1);
  }
}

// One local time, two moments: the hour repeated when clocks go back. Where the platform
// keeps no offsets (DOS), the fields are all there is, and they agree.
TEST(Verdict, TimesCompareTheOffsetFromUtcWhereBothKnowIt) {
  platform::DateTime Edt = At(2024, 11, 3, 1, 30, 0);
  Edt.tm_gmtoff = -4 * 3600;
  platform::DateTime Est = Edt;
  Est.tm_gmtoff = -5 * 3600;
  EXPECT_EQ(duochk::Verdict(&Edt, &Est, 1, 1, false, true, false), 1);
  EXPECT_EQ(duochk::Verdict(&Edt, &Est, 1, 1, true, true, true), 1);
  EXPECT_EQ(duochk::Verdict(&Edt, &Est, 1, 1, true, false, false), 0);
  EXPECT_EQ(duochk::Verdict(&Edt, &Est, 1, 1, false, false, true), 0);

  platform::DateTime NoZones = Est;
  NoZones.KnowsOffset = false;
  EXPECT_EQ(duochk::Verdict(&Edt, &NoZones, 1, 1, false, true, false), 0);
  EXPECT_EQ(duochk::Verdict(&NoZones, &Edt, 1, 1, false, true, false), 0);
}

} // namespace
