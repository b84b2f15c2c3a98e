// When memory runs out the run ends with the message and return code 1, never with a
// signal, and what was printed before it stays printed.
#include "fixture.h"
#include "helpers.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

using duochk_test::ExpectCutShort;

/// Runs in a folder of their own, where no stray file can change the normal run.
class OutOfMemory : public duochk_test::DatedFiles {};

/// The program's own path, made some kilobytes long by steps of "./": its lines no longer fit
/// the output's buffer.
std::string LongPathOfProgram() {
  std::string LongPath = "/";
  for (int I = 0; I < 1200; ++I) {
    LongPath += "./";
  }
  return LongPath + std::string(DUOCHK_EXE).substr(1);
}

// An address-space limit swept upward from below what the program needs to start makes each
// block that the real program takes from the heap fail at some point: the lines of a found
// pair named by paths of some kilobytes, and of a name of many kilobytes. (A run whose lines
// fit the output's buffer takes no block from the heap, and a zone file is read onto the
// stack, which the kernel sets up before the limit can refuse the program: such a run never
// ends with the message, nor with a signal once it has started.)
TEST_F(OutOfMemory, AddressSpaceLimitEndsTheRunWithTheMessage) {
  const fs::path Zone = Dir / "zone";
  fs::copy_file("/usr/share/zoneinfo/America/New_York", Zone);
  const struct {
    std::vector<std::string> Args;
    const char *Tz;
    bool Allocates;
  } Runs[] = {{{LongPathOfProgram(), DUOCHK_EXE}, "UTC0", true},
              {{std::string(120 * 1024, 'n'), "x"}, "UTC0", true},
              {{"a.txt", "y2k.dat"}, Zone.c_str(), false}};
  for (const auto &[Args, Tz, Allocates] : Runs) {
    duochk_test::RunOptions Zoned;
    Zoned.Env = {{"TZ", Tz}};
    const duochk_test::RunResult Normal = duochk_test::RunDuochk(Args, Dir, Zoned);
    ASSERT_EQ(Normal.ExitCode, Args[1] == DUOCHK_EXE ? 0 : 1);
    int Messages = 0;
    bool Started = false;
    for (std::uint64_t Limit = 64 * 1024; Limit < 16 * 1024 * 1024; Limit += 4096) {
      duochk_test::RunOptions Options = Zoned;
      Options.AddressSpace = Limit;
      const duochk_test::RunResult Run = duochk_test::RunDuochk(Args, Dir, Options);
      if (!Started && Run.Out.empty()) {
        // Too little to load the program at all: the kernel gives up on it before it runs.
        continue;
      }
      Started = true;
      if (Run.Out == Normal.Out && Run.ExitCode == Normal.ExitCode) {
        break; // enough memory from here on
      }
      ++Messages;
      SCOPED_TRACE("limit " + std::to_string(Limit));
      EXPECT_EQ(Run.Err, "");
      ExpectCutShort(Run, Normal);
    }
    EXPECT_TRUE(Started);
    EXPECT_EQ(Messages > 0, Allocates) << "limits that made an allocation of the run fail";
  }
}

// Memory exhausted from the first, the second, ... allocation of the run on: every run gives
// the normal result or is cut short with the message.
TEST_F(OutOfMemory, EveryAllocationMayBeTheOneThatFails) {
  // The usage page, and runs whose lines fit the output's buffer, ask for no memory at all.
  const struct {
    std::vector<std::string> Args;
    bool Allocates;
  } Runs[] = {{{DUOCHK_EXE, DUOCHK_EXE}, false},
              {{DUOCHK_EXE, "missing"}, false},
              {{DUOCHK_EXE, DUOCHK_EXE, "/q"}, false},
              {{LongPathOfProgram(), DUOCHK_EXE}, true},
              {{LongPathOfProgram(), DUOCHK_EXE, "/q"}, true},
              {{std::string(120 * 1024, 'n'), "x"}, true},
              {{}, false}};
  for (const auto &[Args, Allocates] : Runs) {
    const duochk_test::RunResult Normal = duochk_test::RunDuochk(Args, Dir);
    int Failed = 0;
    for (long FailFrom = 1;; ++FailFrom) {
      const std::string From = std::to_string(FailFrom);
      duochk_test::RunOptions Options;
      Options.Env = {{"DUOCHK_FAIL_ALLOC", From.c_str()}};
      const duochk_test::RunResult Run =
          duochk_test::RunProgram(DUOCHK_FAILING_ALLOC_EXE, Args, Dir, Options);
      SCOPED_TRACE("arguments " + std::to_string(Args.size()) + ", failing from " + From);
      if (Run.Err.empty()) {
        // Fewer allocations than that: the sweep is through.
        EXPECT_EQ(Run.Out, Normal.Out);
        EXPECT_EQ(Run.ExitCode, Normal.ExitCode);
        break;
      }
      ++Failed;
      if (Run.Out != Normal.Out || Run.ExitCode != Normal.ExitCode) {
        ExpectCutShort(Run, Normal);
      }
      ASSERT_LT(FailFrom, 1000) << "the sweep does not end";
    }
    EXPECT_EQ(Failed > 0, Allocates);
  }
}

} // namespace
