/*
 * Sets up a folder of dated files before a suite's first test, removes it after the last, and runs
 * the program there for one table row. The folder's path is a static shared by the tests of a
 * process, so what one test changes in it the next one sees.
 */
#include "fixture.h"

#include "helpers.h"

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace duochk_test {

fs::path DatedFiles::Dir;

void DatedFiles::SetUpTestSuite() {
  // Each test process has a folder of its own: CTest runs them side by side.
  std::random_device Random;
  // create_directory returns false when the name is already taken, which draws another; other
  // failures throw.
  do {
    Dir = fs::temp_directory_path() / ("duochk-test-" + std::to_string(Random()));
  } while (!fs::create_directory(Dir));
  fs::create_directories(Dir / "backup");
  const std::int64_t Morning = UtcTime(1995, 8, 26, 9, 5, 0);
  Make("a.txt", 1234, Morning);
  Make("backup/a.txt", 1234, UtcTime(1995, 8, 26, 21, 5, 0));
  Make("secs.txt", 1234, Morning + 30);
  Make("copy.fat", 1234, Morning + 2); // as a FAT drive may keep a copy of a.txt
  Make("y2k.dat", 1234, UtcTime(2000, 1, 1, 0, 0, 0));
  Make("empty", 0, Morning);
  Make("one", 1, Morning);
  Make("big", 4294967297u, Morning);
  Make("100%s.txt", 5, UtcTime(2024, 2, 29, 13, 7, 0));
}

void DatedFiles::TearDownTestSuite() {
  std::error_code Ignored;
  fs::remove_all(Dir, Ignored);
}

// The time is set last, because writing and resizing both change it. Resizing extends "big" past 4
// GiB without writing that much data.
void DatedFiles::Make(const std::string &Name, std::uintmax_t Size, std::int64_t Time) {
  std::ofstream(Dir / Name, std::ios::binary).put('x');
  fs::resize_file(Dir / Name, Size);
  SetMTime(Dir / Name, Time);
}

void ExpectRun(const RunCase &Case, const fs::path &Dir) {
  const RunResult Result = RunDuochk(Case.Args, Dir, Case.Options);
  if (Case.Options.Unprivileged && Result.ExitCode == NotStarted) {
    GTEST_SKIP() << "an unprivileged user cannot start the program from here";
  }
  EXPECT_EQ(Result.Out, Native(Case.Out));
  EXPECT_EQ(Result.ExitCode, Case.ExitCode);
  EXPECT_EQ(Result.Err, "");
}

std::string UsagePageText() {
  std::ifstream In(DUOCHK_USAGE_PAGE, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

} // namespace duochk_test
