// When memory runs out on Windows, also while the command line is read and while a name is
// made UTF-16 for the file system, the run ends with the message and return code 1, and
// what was printed before it stays printed.
#include "fixture.h"
#include "helpers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using duochk_test::DatedFiles;
using duochk_test::Native;

const std::string Message = Native("Not enough memory to run the program\n");

class OutOfMemory : public DatedFiles {
protected:
  /// A run of the program whose allocations fail from the FailFrom-th on.
  static duochk_test::RunResult RunFailing(const std::vector<std::string> &Args, long FailFrom) {
    const std::string From = std::to_string(FailFrom);
    duochk_test::RunOptions Options;
    Options.Env = {{"DUOCHK_FAIL_ALLOC", From.c_str()}};
    return duochk_test::RunProgram(DUOCHK_FAILING_ALLOC_EXE, Args, Dir, Options);
  }
};

// The first allocation of every run is the command line's.
TEST_F(OutOfMemory, ReadingTheCommandLineEndsTheRunWithTheMessage) {
  const std::vector<std::vector<std::string>> Runs = {
      {"a.txt", "a.txt"}, {"a.txt", "a.txt", "/q"}, {}, {"\xc4\x81.txt", "a.txt"}};
  for (const std::vector<std::string> &Args : Runs) {
    const duochk_test::RunResult Run = RunFailing(Args, 1);
    SCOPED_TRACE("arguments " + std::to_string(Args.size()));
    EXPECT_EQ(Run.Out, Message);
    EXPECT_EQ(Run.ExitCode, 1);
  }
}

// Memory exhausted from the first, the second, ... allocation of the run on: every run gives
// the normal result or whole lines of it and then the message, also when it is quiet, and
// also for a path long enough to be made absolute for the file system.
TEST_F(OutOfMemory, EveryAllocationMayBeTheOneThatFails) {
  const std::string Long(300, 'n');
  const std::vector<std::vector<std::string>> Runs = {
      {"a.txt", "a.txt"}, {"a.txt", "missing"}, {"a.txt", "a.txt", "/q"}, {Long, "a.txt"}};
  for (const std::vector<std::string> &Args : Runs) {
    const duochk_test::RunResult Normal = duochk_test::RunDuochk(Args, Dir);
    int Failed = 0;
    for (long FailFrom = 1;; ++FailFrom) {
      const duochk_test::RunResult Run = RunFailing(Args, FailFrom);
      SCOPED_TRACE("arguments " + std::to_string(Args.size()) + ", failing from " +
                   std::to_string(FailFrom));
      if (Run.Err.empty()) {
        // Fewer allocations than that: the sweep is through.
        EXPECT_EQ(Run.Out, Normal.Out);
        EXPECT_EQ(Run.ExitCode, Normal.ExitCode);
        break;
      }
      ++Failed;
      duochk_test::ExpectCutShort(Run, Normal);
      ASSERT_LT(FailFrom, 100) << "the sweep does not end";
    }
    EXPECT_GT(Failed, 3);
  }
}

} // namespace
