// A folder of files with known sizes and modification times, made once per test process.
#ifndef DUOCHK_TESTS_FIXTURE_H
#define DUOCHK_TESTS_FIXTURE_H

#include "helpers.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace duochk_test {

/// a.txt        1234 bytes  1995-08-26 09:05:00 UTC
/// backup/a.txt 1234 bytes  1995-08-26 21:05:00
/// secs.txt     1234 bytes  1995-08-26 09:05:30 (a.txt but for the seconds)
/// copy.fat     1234 bytes  1995-08-26 09:05:02 (a.txt as a FAT drive may keep it)
/// y2k.dat      1234 bytes  2000-01-01 00:00:00
/// empty, one, big          0, 1 and 4 GiB + 1 bytes (sparse), dated as a.txt
/// 100%s.txt    5 bytes     2024-02-29 13:07:00
class DatedFiles : public testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static std::filesystem::path Dir;

private:
  static void Make(const std::string &Name, std::uintmax_t Size, std::int64_t Time);
};

/// What `duochk a.txt a.txt` prints in the folder, with TZ=UTC0.
inline const char SameFileOut[] = "A.TXT        1234  08-26-95  9:05a\n"
                                  "A.TXT        1234  08-26-95  9:05a\n"
                                  "Return Code: 0\n";

/// One run of the program and what a user sees of it: its exact standard output (each line
/// feed as the platform's line end), its exit code, and nothing on standard error.
struct RunCase {
  std::string Name; ///< what the row shows, in snake_case
  std::vector<std::string> Args;
  std::string Out;
  int ExitCode;
  RunOptions Options = {};
};

/// Runs Case in Dir and checks it; skips it, saying why, when it cannot be run from here.
void ExpectRun(const RunCase &Case, const std::filesystem::path &Dir);

/// A row as a failing test shows it: by its name.
inline void PrintTo(const RunCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

/// A row's name for the test's own name.
inline std::string CaseName(const testing::TestParamInfo<RunCase> &Info) {
  return Info.param.Name;
}

/// The usage page as it must read, from the tests' own copy of it.
std::string UsagePageText();

} // namespace duochk_test

#endif
