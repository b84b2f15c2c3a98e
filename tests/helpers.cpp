#include "helpers.h"

namespace duochk_test {

RunResult RunDuochk(const std::vector<std::string> &Args, const std::filesystem::path &Dir,
                    const RunOptions &Options) {
  return RunProgram(DUOCHK_EXE, Args, Dir, Options);
}

std::int64_t UtcTime(int Year, int Mon, int Day, int Hour, int Min, int Sec) {
  // Days from the civil calendar, counted in 400-year eras that begin on 1 March.
  const std::int64_t Y = Year - (Mon <= 2 ? 1 : 0);
  const std::int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const std::int64_t YearOfEra = Y - Era * 400;
  const std::int64_t DayOfYear = (153 * (Mon + (Mon > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  const std::int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  const std::int64_t Days = Era * 146097 + DayOfEra - 719468;
  return ((Days * 24 + Hour) * 60 + Min) * 60 + Sec;
}

} // namespace duochk_test
