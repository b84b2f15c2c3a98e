// Which facts decide the answer: whole runs for the choices, and the verdict itself for what
// no stand-in file can hold (a missing record, an offset from UTC).
#include "duochk.h"
#include "helpers.h"
#include "standin_runs.h"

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
  standin::ExpectRun(GetParam(), standin::Holding({{"base", 10, Noon},
                                                   {"second", 10, At(1995, 8, 26, 12, 0, 1)},
                                                   {"minute", 10, At(1995, 8, 26, 12, 1, 0)},
                                                   {"hour", 10, At(1995, 8, 26, 0, 0, 0)},
                                                   {"day", 10, At(1995, 8, 27, 12, 0, 0)},
                                                   {"month", 10, At(1995, 9, 26, 12, 0, 0)},
                                                   {"year", 10, At(1996, 8, 26, 12, 0, 0)},
                                                   {"size", 11, Noon},
                                                   {"big", 4294967297u, Noon},
                                                   {"one", 1, Noon}}));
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

/// Whole runs on FAT's two-second grain: an original and its copies as a FAT drive keeps
/// them, compared quietly.
class FatGrain : public testing::TestWithParam<RunCase> {};

TEST_P(FatGrain, TakesMomentsTwoSecondsApartForOne) {
  // Saved at 10:20:31.7 (whole seconds: 10:20:31): FAT under Linux keeps 10:20:30, a
  // truncation of 1.7 s; saved at 10:20:30.3, FAT under Windows keeps 10:20:32, a round-up
  // of 1.7 s.
  standin::ExpectRun(GetParam(),
                     standin::Holding({{"saved", 10, At(2024, 3, 5, 10, 20, 31)},
                                       {"truncated", 10, At(2024, 3, 5, 10, 20, 30)},
                                       {"rounded_up", 10, At(2024, 3, 5, 10, 20, 32)},
                                       {"later", 10, At(2024, 3, 5, 10, 20, 33)},
                                       {"bigger", 11, At(2024, 3, 5, 10, 20, 31)},
                                       {"before_midnight", 10, At(2024, 3, 5, 23, 59, 59)},
                                       {"after_midnight", 10, At(2024, 3, 6, 0, 0, 1)}}));
}

std::vector<RunCase> FatCases() {
  return {
      {"truncation_agrees", {"saved", "truncated", "/fq"}, "", 0},
      {"round_up_agrees", {"truncated", "rounded_up", "/fq"}, "", 0},
      {"round_up_of_the_saved_agrees", {"rounded_up", "saved", "/fq"}, "", 0},
      {"three_seconds_apart_differ", {"truncated", "later", "/fq"}, "", 1},
      {"times_without_f_differ", {"saved", "truncated", "/tq"}, "", 1},
      {"times_with_f_agree", {"saved", "truncated", "/tfq"}, "", 0},
      {"sizes_still_count", {"bigger", "truncated", "/fq"}, "", 1},
      {"sizes_alone_with_f", {"bigger", "saved", "/sfq"}, "", 1},
      {"across_midnight_dates_with_f_agree", {"before_midnight", "after_midnight", "/dfq"}, "", 0},
      {"across_midnight_dates_without_f_differ",
       {"before_midnight", "after_midnight", "/dq"},
       "",
       1},
      {"across_midnight_all_with_f_agree", {"before_midnight", "after_midnight", "/fq"}, "", 0},
      {"f_first", {"saved", "rounded_up", "/fxxq"}, "", 0},
      {"f_second", {"saved", "rounded_up", "/qfxx"}, "", 0},
      {"f_third", {"saved", "rounded_up", "/qxfx"}, "", 0},
      {"f_fourth", {"saved", "rounded_up", "/qxxf"}, "", 0},
      {"f_upper_case", {"saved", "rounded_up", "/QF"}, "", 0},
      // "f" takes none of the four places, and counts past them too.
      {"f_past_the_cut_counts", {"saved", "rounded_up", "/qxxxf"}, "", 0},
      // Not quiet, /f is /dtsf.
      {"f_alone_shows_the_lines",
       {"saved", "rounded_up", "/f"},
       "SAVED               10  03-05-124  10:20a\n"
       "ROUNDED_UP          10  03-05-124  10:20a\n"
       "Return Code: 0\n",
       0},
  };
}

INSTANTIATE_TEST_SUITE_P(Copies, FatGrain, testing::ValuesIn(FatCases()), duochk_test::CaseName);

TEST(Verdict, AMissingFileFailsWhateverIsChosen) {
  const platform::DateTime Tm = Noon;
  for (int Choice = 0; Choice < 8; ++Choice) {
    const bool Dt = Choice & 1, Tm_ = Choice & 2, Sz = Choice & 4;
    EXPECT_EQ(duochk::Verdict(&Tm, nullptr, 1, 1, Dt, Tm_, Sz, false), 1);
    EXPECT_EQ(duochk::Verdict(nullptr, &Tm, 1, 1, Dt, Tm_, Sz, false), 1);
    EXPECT_EQ(duochk::Verdict(nullptr, nullptr, 1, 1, Dt, Tm_, Sz, false), 1);
  }
}

// One local time, two moments: the hour repeated when clocks go back. Where the platform
// keeps no offsets (DOS), the fields are all there is, and they agree.
TEST(Verdict, TimesCompareTheOffsetFromUtcWhereBothKnowIt) {
  platform::DateTime Edt = At(2024, 11, 3, 1, 30, 0);
  Edt.tm_gmtoff = -4 * 3600;
  platform::DateTime Est = Edt;
  Est.tm_gmtoff = -5 * 3600;
  EXPECT_EQ(duochk::Verdict(&Edt, &Est, 1, 1, false, true, false, false), 1);
  EXPECT_EQ(duochk::Verdict(&Edt, &Est, 1, 1, true, true, true, false), 1);
  EXPECT_EQ(duochk::Verdict(&Edt, &Est, 1, 1, true, false, false, false), 0);
  EXPECT_EQ(duochk::Verdict(&Edt, &Est, 1, 1, false, false, true, false), 0);

  platform::DateTime NoZones = Est;
  NoZones.KnowsOffset = false;
  EXPECT_EQ(duochk::Verdict(&Edt, &NoZones, 1, 1, false, true, false, false), 0);
  EXPECT_EQ(duochk::Verdict(&NoZones, &Edt, 1, 1, false, true, false, false), 0);
}

// Noon in summer and noon in winter are the same time of day: the offset counts only on one
// date.
TEST(Verdict, TheOffsetCountsOnlyOnOneDate) {
  platform::DateTime July = At(2024, 7, 1, 12, 0, 0);
  July.tm_gmtoff = -4 * 3600;
  platform::DateTime January = At(2024, 1, 15, 12, 0, 0);
  January.tm_gmtoff = -5 * 3600;
  EXPECT_EQ(duochk::Verdict(&July, &January, 1, 1, false, true, false, false), 0);
  EXPECT_EQ(duochk::Verdict(&July, &January, 1, 1, true, true, false, false), 1);
}

// FAT's grain is two seconds of the moment: in UTC where the offsets are known, so that
// 1:30:00 EDT and 1:30:01 EST, an hour apart, differ; where they are not, the local fields.
TEST(Verdict, FatGrainComparesMoments) {
  platform::DateTime Edt = At(2024, 11, 3, 1, 30, 0);
  Edt.tm_gmtoff = -4 * 3600;
  platform::DateTime Est = At(2024, 11, 3, 1, 30, 1);
  Est.tm_gmtoff = -5 * 3600;
  EXPECT_EQ(duochk::Verdict(&Edt, &Est, 1, 1, false, true, false, true), 1);
  platform::DateTime EstEarlier = At(2024, 11, 3, 0, 30, 1);
  EstEarlier.tm_gmtoff = -5 * 3600;
  EXPECT_EQ(duochk::Verdict(&Edt, &EstEarlier, 1, 1, true, true, false, true), 0);
  EXPECT_EQ(duochk::Verdict(&Edt, &EstEarlier, 1, 1, true, true, false, false), 1);

  platform::DateTime Local1 = At(2024, 3, 5, 10, 20, 30);
  platform::DateTime Local2 = At(2024, 3, 5, 10, 20, 32);
  Local1.KnowsOffset = Local2.KnowsOffset = false;
  Local2.tm_gmtoff = 3600; // unknown, so never read
  EXPECT_EQ(duochk::Verdict(&Local1, &Local2, 1, 1, true, true, true, true), 0);
  // A record whose fields are no date has no moment: only its fields count.
  platform::DateTime Odd = Local1;
  Odd.tm_mon = 12;
  EXPECT_EQ(duochk::Verdict(&Odd, &Local2, 1, 1, false, true, false, true), 1);
}

} // namespace
