// Names, files, environments and outputs that a careless script may hand the program: each
// gets the defined answer, never a crash, a hang or a stray message.
#include "fixture.h"
#include "helpers.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using duochk_test::RunDuochk;
using duochk_test::RunOptions;
using duochk_test::RunResult;
using duochk_test::SameFileOut;
using duochk_test::UtcTime;

namespace {

const std::string NotFound = "         File not found.\n";

/// The dated files, and beside them special files and odd dates.
class OddFiles : public duochk_test::DatedFiles {
protected:
  static void SetUpTestSuite() {
    DatedFiles::SetUpTestSuite();
    fs::create_symlink("no-such-target", Dir / "dangling");
    fs::create_symlink("loop", Dir / "loop");
    ASSERT_EQ(mkfifo((Dir / "fifo").c_str(), 0600), 0);
    duochk_test::SetMTime(Dir / "fifo", UtcTime(1995, 8, 26, 9, 5, 0));
    MakeDated("epoch", 0);
    MakeDated("y1969", UtcTime(1969, 7, 20, 20, 17, 40));
    MakeDated("y2100", UtcTime(2100, 1, 1, 0, 0, 0));
    MakeDated("\xff\xfe.bin", UtcTime(1995, 8, 26, 9, 5, 0));
    fs::create_directory(Dir / "locked");
    MakeDated("locked/inside", 0);
    fs::permissions(Dir / "locked", fs::perms::none);
    // Zones that are no zone, and one that may not be read.
    ASSERT_EQ(mkfifo((Dir / "zone_fifo").c_str(), 0600), 0);
    fs::create_directory(Dir / "zone_folder");
    std::ofstream(Dir / "zone_empty").flush();
    std::ofstream(Dir / "zone_locked") << "TZif";
    fs::permissions(Dir / "zone_locked", fs::perms::none);
  }

  static void TearDownTestSuite() {
    fs::permissions(Dir / "locked", fs::perms::owner_all);
    fs::permissions(Dir / "zone_locked", fs::perms::owner_all);
    DatedFiles::TearDownTestSuite();
  }

  static void MakeDated(const std::string &Name, std::int64_t Time) {
    std::ofstream(Dir / Name) << "abc";
    duochk_test::SetMTime(Dir / Name, Time);
  }
};

class OddInput : public OddFiles, public testing::WithParamInterface<duochk_test::RunCase> {};

TEST_P(OddInput, GetsTheDefinedAnswer) {
  duochk_test::ExpectRun(GetParam(), Dir);
}

RunOptions WithEnv(const char *Name, const char *Value) {
  RunOptions Options;
  Options.Env = {{Name, Value}};
  return Options;
}

RunOptions WithStdout(RunOptions::Output Where) {
  RunOptions Options;
  Options.Stdout = Where;
  return Options;
}

/// Output appended to a log of LogBytes, with `ulimit -f` letting files reach Limit bytes.
RunOptions LogLimitedTo(std::uint64_t Limit) {
  RunOptions Options = WithStdout(RunOptions::Output::AppendedToLog);
  Options.FileSize = Limit;
  return Options;
}

/// A run as an unprivileged user, in the zone that TZ names.
RunOptions UnprivilegedIn(const char *Tz) {
  RunOptions Options = WithEnv("TZ", Tz);
  Options.Unprivileged = true;
  return Options;
}

std::vector<duochk_test::RunCase> OddCases() {
  // The longest single argument the kernel passes, and a path longer than any it resolves.
  const std::string HugeName(128 * 1024 - 1, 'n');
  std::string LongPath;
  while (LongPath.size() <= 4096) {
    LongPath += "d/";
  }
  LongPath += "f";
  static const std::string LongTz(64 * 1024, 'A');
  RunOptions Unprivileged;
  Unprivileged.Unprivileged = true;

  return {
      {"line_feed_in_name",
       {"new\nline", "a.txt"},
       "NEW\nLINE " + NotFound + "A.TXT           1234  08-26-95  9:05a\nReturn Code: 1\n",
       1},
      {"control_characters_reach_a_pipe_as_typed",
       {"\033]0;title\a", "a\rb\xc2\x9b"},
       "\033]0;TITLE\a " + NotFound + "A\rB\xc2\x9b       " + NotFound + "Return Code: 1\n",
       1},
      {"invalid_utf8",
       {"\xff\xfe.bin", "\xff\xfe.bin", "/dts"},
       "\xff\xfe.BIN           3  08-26-95  9:05a\n"
       "\xff\xfe.BIN           3  08-26-95  9:05a\nReturn Code: 0\n",
       0},
      {"path_too_long", {LongPath, "a.txt", "/q"}, "", 1},
      {"huge_argument",
       {HugeName, "x"},
       std::string(HugeName.size(), 'N') + " " + NotFound + "X" +
           std::string(HugeName.size(), ' ') + NotFound + "Return Code: 1\n",
       1},
      {"dangling_link_and_loop",
       {"dangling", "loop"},
       "DANGLING " + NotFound + "LOOP     " + NotFound + "Return Code: 1\n",
       1},
      {"fifo_is_never_opened",
       {"fifo", "fifo"},
       "FIFO           0  08-26-95  9:05a\nFIFO           0  08-26-95  9:05a\nReturn Code: 0\n",
       0},
      {"device", {"/dev/null", "/dev/null", "/q"}, "", 0},
      {"directory_with_slash", {"backup", "backup/", "/q"}, "", 0},
      {"unsearchable_directory",
       {"locked/inside", "a.txt"},
       "LOCKED/INSIDE " + NotFound + "A.TXT                1234  08-26-95  9:05a\n" +
           "Return Code: 1\n",
       1,
       Unprivileged},
      {"epoch_and_before",
       {"epoch", "y1969"},
       "EPOCH           3  01-01-70  12:00a\nY1969           3  07-20-69  8:17p\n"
       "Return Code: 1\n",
       1},
      {"year_2100",
       {"y2100", "y2100"},
       "Y2100           3  01-01-200  12:00a\nY2100           3  01-01-200  12:00a\n"
       "Return Code: 0\n",
       0},
      {"unknown_zone_is_utc", {"a.txt", "a.txt"}, SameFileOut, 0, WithEnv("TZ", "Nowhere/Bogus")},
      {"huge_zone_is_utc", {"a.txt", "a.txt"}, SameFileOut, 0, WithEnv("TZ", LongTz.c_str())},
      // What TZ names is no zone where it is no file, or no file that could hold one: the
      // times are UTC's.
      {"zone_fifo_is_utc", {"a.txt", "a.txt"}, SameFileOut, 0, WithEnv("TZ", "./zone_fifo")},
      {"zone_folder_is_utc", {"a.txt", "a.txt"}, SameFileOut, 0, WithEnv("TZ", "./zone_folder")},
      {"zone_empty_is_utc", {"a.txt", "a.txt"}, SameFileOut, 0, WithEnv("TZ", "./zone_empty")},
      {"zone_device_is_utc", {"a.txt", "a.txt"}, SameFileOut, 0, WithEnv("TZ", "/dev/null")},
      {"zone_links_in_a_circle_is_utc",
       {"a.txt", "a.txt"},
       SameFileOut,
       0,
       WithEnv("TZ", "./loop")},
      {"zone_below_a_file_is_utc",
       {"a.txt", "a.txt"},
       SameFileOut,
       0,
       WithEnv("TZ", "./a.txt/zone")},
      // A zone that may not be read is there all the same: no answer, quiet or not.
      {"zone_not_readable_ends_the_run",
       {"a.txt", "a.txt"},
       "Cannot read the time zone\n",
       1,
       UnprivilegedIn("./zone_locked")},
      {"zone_not_readable_ends_the_run_quiet",
       {"a.txt", "a.txt", "/q"},
       "Cannot read the time zone\n",
       1,
       UnprivilegedIn("./zone_locked")},
      // Output that cannot be written is no answer: 0 only when the lines reached the reader.
      {"stdout_closed", {"a.txt", "a.txt"}, "", 1, WithStdout(RunOptions::Output::Closed)},
      {"stdout_closed_quiet",
       {"a.txt", "a.txt", "/q"},
       "",
       0,
       WithStdout(RunOptions::Output::Closed)},
      {"stdout_full", {"a.txt", "a.txt"}, "", 1, WithStdout(RunOptions::Output::Full)},
      {"stdout_full_quiet", {"a.txt", "a.txt", "/q"}, "", 0, WithStdout(RunOptions::Output::Full)},
      {"stdout_full_differ", {"a.txt", "one", "/s"}, "", 1, WithStdout(RunOptions::Output::Full)},
      {"usage_to_full_device", {}, "", 1, WithStdout(RunOptions::Output::Full)},
      // A write that fails raises a signal where the reader has gone (SIGPIPE) or the file
      // would pass its size limit (SIGXFSZ); neither may end the run, the answer is 1.
      {"reader_gone", {"a.txt", "a.txt"}, "", 1, WithStdout(RunOptions::Output::ReaderGone)},
      {"reader_gone_quiet",
       {"a.txt", "a.txt", "/q"},
       "",
       0,
       WithStdout(RunOptions::Output::ReaderGone)},
      {"usage_to_reader_gone", {}, "", 1, WithStdout(RunOptions::Output::ReaderGone)},
      {"log_past_the_file_size_limit", {"a.txt", "a.txt"}, "", 1, LogLimitedTo(1024)},
      // The write is cut at the limit, and the rest fails.
      {"log_reaching_the_file_size_limit",
       {"a.txt", "a.txt"},
       std::string(SameFileOut).substr(0, 40),
       1,
       LogLimitedTo(duochk_test::LogBytes + 40)},
      {"log_within_the_file_size_limit",
       {"a.txt", "a.txt"},
       SameFileOut,
       0,
       LogLimitedTo(duochk_test::LogBytes + sizeof SameFileOut - 1)},
      {"log_past_the_file_size_limit_quiet", {"a.txt", "a.txt", "/q"}, "", 0, LogLimitedTo(1024)},
      {"usage_to_log_past_the_file_size_limit", {}, "", 1, LogLimitedTo(1024)},
      // A pipe left non-blocking by whoever opened it, with no room until the reader drains it:
      // the lines wait for the room, whole.
      {"stdout_nonblocking_pipe_full",
       {"a.txt", "a.txt"},
       SameFileOut,
       0,
       WithStdout(RunOptions::Output::NonBlockingFull)},
      {"stdout_nonblocking_pipe_full_huge_argument",
       {HugeName, "x"},
       std::string(HugeName.size(), 'N') + " " + NotFound + "X" +
           std::string(HugeName.size(), ' ') + NotFound + "Return Code: 1\n",
       1,
       WithStdout(RunOptions::Output::NonBlockingFull)},
  };
}

INSTANTIATE_TEST_SUITE_P(Inputs, OddInput, testing::ValuesIn(OddCases()), duochk_test::CaseName);

// Without TZ the system's zone applies: whatever it is, a file equals itself.
TEST_F(OddFiles, NoZoneSetStillComparesAFileWithItself) {
  const RunResult Result = RunDuochk({"a.txt", "a.txt"}, Dir, WithEnv("TZ", nullptr));
  ASSERT_EQ(Result.ExitCode, 0);
  const std::size_t FirstEnd = Result.Out.find('\n');
  ASSERT_NE(FirstEnd, std::string::npos);
  EXPECT_EQ(Result.Out, Result.Out.substr(0, FirstEnd + 1) + Result.Out.substr(0, FirstEnd + 1) +
                            "Return Code: 0\n");
  EXPECT_EQ(Result.Err, "");
}

// tmpfs keeps any 64-bit time, also one whose year no calendar routine can hold. A build
// machine's /dev/shm may be missing, closed to the user or read-only, or a plain folder whose
// file system keeps a nearer time: there the test has nothing to run on.
TEST(FarFuture, ATimeWithoutACalendarDateCountsAsNotFound) {
  const fs::path Shm = "/dev/shm";
  std::error_code Error;
  if (!fs::is_directory(Shm, Error)) {
    GTEST_SKIP() << "no tmpfs at /dev/shm";
  }
  std::random_device Random;
  const fs::path Dir = Shm / ("duochk-test-" + std::to_string(Random()));
  if (!fs::create_directory(Dir, Error)) {
    GTEST_SKIP() << "cannot make a folder in /dev/shm: " << Error.message();
  }
  std::ofstream(Dir / "future") << "abc";
  struct stat Facts = {};
  try {
    duochk_test::SetMTime(Dir / "future", INT64_MAX);
  } catch (const std::exception &) {
    // Refused: the time read back is then another.
  }
  if (stat((Dir / "future").c_str(), &Facts) != 0 ||
      static_cast<std::int64_t>(Facts.st_mtime) != INT64_MAX) {
    fs::remove_all(Dir, Error);
    GTEST_SKIP() << "/dev/shm does not keep the time " << INT64_MAX;
  }
  const RunResult Result = RunDuochk({"future", "future"}, Dir);
  fs::remove_all(Dir, Error);
  EXPECT_EQ(Result.Out, "FUTURE " + NotFound + "FUTURE " + NotFound + "Return Code: 1\n");
  EXPECT_EQ(Result.ExitCode, 1);
}

// Many runs at once share nothing: each gives the same bytes and the same code.
TEST_F(OddFiles, ThousandConcurrentRunsAgree) {
  const RunResult Result = duochk_test::RunProgram(
      "/bin/sh",
      {"-c",
       "seq 1000 | xargs -P 64 -n 1 sh -c '\"$0\" a.txt backup/a.txt > \"out.$1\"; "
       "echo \"rc=$?\" >> \"out.$1\"' \"$0\"",
       DUOCHK_EXE},
      Dir);
  ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
  const std::string Expected = "A.TXT               1234  08-26-95  9:05a\n"
                               "BACKUP/A.TXT        1234  08-26-95  9:05p\n"
                               "Return Code: 1\n"
                               "rc=1\n";
  int Same = 0;
  for (int Run = 1; Run <= 1000; ++Run) {
    const fs::path Out = Dir / ("out." + std::to_string(Run));
    std::ifstream In(Out, std::ios::binary);
    const std::string Got((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    Same += Got == Expected ? 1 : 0;
    fs::remove(Out);
  }
  EXPECT_EQ(Same, 1000);
}

} // namespace
