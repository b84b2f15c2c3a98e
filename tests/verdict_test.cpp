#include "duochk.h"
#include "helpers.h"

#include <gtest/gtest.h>

namespace {

using duochk_test::At;

struct VerdictCase {
  const char *What;
  platform::DateTime Tm1, Tm2;
  std::uint64_t Sz1, Sz2;
  int AllChecks, DatesOnly, TimesOnly, SizesOnly; // the return code under each choice
};

class VerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, ComparesOnlyTheChosenFacts) {
  const VerdictCase &C = GetParam();
  EXPECT_EQ(duochk::Verdict(&C.Tm1, &C.Tm2, C.Sz1, C.Sz2, true, true, true), C.AllChecks);
  EXPECT_EQ(duochk::Verdict(&C.Tm1, &C.Tm2, C.Sz1, C.Sz2, true, false, false), C.DatesOnly);
  EXPECT_EQ(duochk::Verdict(&C.Tm1, &C.Tm2, C.Sz1, C.Sz2, false, true, false), C.TimesOnly);
  EXPECT_EQ(duochk::Verdict(&C.Tm1, &C.Tm2, C.Sz1, C.Sz2, false, false, true), C.SizesOnly);
}

const platform::DateTime Noon = At(1995, 8, 26, 12, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Facts, VerdictTest,
    testing::Values(VerdictCase{"equal", Noon, Noon, 10, 10, 0, 0, 0, 0},
                    VerdictCase{"seconds", Noon, At(1995, 8, 26, 12, 0, 1), 10, 10, 1, 0, 1, 0},
                    VerdictCase{"minute", Noon, At(1995, 8, 26, 12, 1, 0), 10, 10, 1, 0, 1, 0},
                    VerdictCase{"hour", Noon, At(1995, 8, 26, 0, 0, 0), 10, 10, 1, 0, 1, 0},
                    VerdictCase{"day", Noon, At(1995, 8, 27, 12, 0, 0), 10, 10, 1, 1, 0, 0},
                    VerdictCase{"month", Noon, At(1995, 9, 26, 12, 0, 0), 10, 10, 1, 1, 0, 0},
                    VerdictCase{"year", Noon, At(1996, 8, 26, 12, 0, 0), 10, 10, 1, 1, 0, 0},
                    VerdictCase{"size", Noon, Noon, 10, 11, 1, 0, 0, 1},
                    // 4 GiB + 1 and 1 agree in their low 32 bits only.
                    VerdictCase{"size above 32 bits", Noon, Noon, 4294967297u, 1, 1, 0, 0, 1}),
    [](const testing::TestParamInfo<VerdictCase> &Info) {
      std::string Name = Info.param.What;
      for (char &C : Name) {
        C = (C == ' ') ? '_' : C;
      }
      return Name;
    });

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
