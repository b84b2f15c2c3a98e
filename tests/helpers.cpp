/*
 * Holds the parts of running and checking the program that are the same on each system. RunDuochk
 * passes the built executable to the platform's RunProgram, which calls ForAProcess to refuse
 * options and RunEnvironment to build the child's variables.
 */
#include "helpers.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace duochk_test {

bool ForAProcess(const RunOptions &Options) {
  return Options.Files.empty() && Options.WritableBytes == SIZE_MAX && Options.Keys.empty() &&
         Options.Later.empty() && Options.Signal == 0;
}

RunResult RunDuochk(const std::vector<std::string> &Args, const std::filesystem::path &Dir,
                    const RunOptions &Options) {
  return RunProgram(DUOCHK_EXE, Args, Dir, Options);
}

std::vector<std::string> RunEnvironment(std::vector<std::string> Vars, const RunOptions &Options,
                                        bool NamesIgnoreCase) {
  auto Same = [NamesIgnoreCase](char A, char B) {
    return NamesIgnoreCase ? std::tolower(static_cast<unsigned char>(A)) ==
                                 std::tolower(static_cast<unsigned char>(B))
                           : A == B;
  };
  // Drops each entry for Name, then appends the new value; a null value leaves the variable unset.
  // The "=" in the prefix keeps TZ from matching TZX=1.
  auto Set = [&](const std::string &Name, const char *Value) {
    const std::string Prefix = Name + "=";
    Vars.erase(std::remove_if(Vars.begin(), Vars.end(),
                              [&](const std::string &Var) {
                                return Var.size() >= Prefix.size() &&
                                       std::equal(Prefix.begin(), Prefix.end(), Var.begin(), Same);
                              }),
               Vars.end());
    if (Value != nullptr) {
      Vars.push_back(Prefix + Value);
    }
  };
  // Set first, so that a TZ in Options.Env replaces it.
  Set("TZ", "UTC0");
  for (const auto &[Name, Value] : Options.Env) {
    Set(Name, Value);
  }
  return Vars;
}

platform::DateTime At(int Year, int Mon, int Day, int Hour, int Min, int Sec) {
  platform::DateTime Tm{};
  Tm.KnowsOffset = true;
  Tm.tm_year = Year - 1900;
  Tm.tm_mon = Mon - 1;
  Tm.tm_mday = Day;
  Tm.tm_hour = Hour;
  Tm.tm_min = Min;
  Tm.tm_sec = Sec;
  return Tm;
}

std::int64_t UtcTime(int Year, int Mon, int Day, int Hour, int Min, int Sec) {
  // Days from the civil calendar, counted in 400-year eras that begin on 1 March.
  const std::int64_t Y = Year - (Mon <= 2 ? 1 : 0);
  // Division truncates towards zero, so a negative year is shifted first: -1 gives era -1 and year
  // 399 of it.
  const std::int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const std::int64_t YearOfEra = Y - Era * 400;
  // Months count from March, which puts the leap day last. August is month 5: (153 * 5 + 2) / 5 =
  // 153 days before it, so the 26th is day 178.
  const std::int64_t DayOfYear = (153 * (Mon + (Mon > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  const std::int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01, which therefore
  // gives 0.
  const std::int64_t Days = Era * 146097 + DayOfEra - 719468;
  return ((Days * 24 + Hour) * 60 + Min) * 60 + Sec;
}

void ExpectCutShort(const RunResult &Run, const RunResult &Normal) {
  const std::string Message = Native("Not enough memory to run the program\n");
  ASSERT_EQ(Run.ExitCode, 1);
  // Stops here on shorter output, as the subtraction below would wrap around.
  ASSERT_GE(Run.Out.size(), Message.size());
  const std::size_t Before = Run.Out.size() - Message.size();
  EXPECT_EQ(Run.Out.substr(Before), Message);
  EXPECT_EQ(Run.Out.substr(0, Before), Normal.Out.substr(0, Before));
  EXPECT_TRUE(Before == 0 || Run.Out[Before - 1] == '\n'); // whole lines only
}

} // namespace duochk_test
