// When memory runs out the run ends with the message and return code 1, never with a
// signal. A name of many kilobytes needs an allocation of its size; an address-space limit
// swept upward makes that allocation fail at some point of the run.
#include "helpers.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string Message = "Not enough memory to run the program\n";

TEST(OutOfMemory, EndsTheRunWithTheMessageAndOne) {
  const std::filesystem::path Dir = std::filesystem::temp_directory_path();
  const std::vector<std::string> Args = {std::string(120 * 1024, 'n'), "x"};
  const duochk_test::RunResult Normal = duochk_test::RunDuochk(Args, Dir);
  ASSERT_EQ(Normal.ExitCode, 1);
  ASSERT_EQ(Normal.Out.substr(Normal.Out.size() - 15), "Return Code: 1\n");

  int Messages = 0;
  bool Started = false;
  for (std::uint64_t Limit = 512 * 1024; Limit < 16 * 1024 * 1024; Limit += 4096) {
    const duochk_test::RunResult Run = duochk_test::RunDuochk(Args, Dir, {Limit});
    if (!Started && Run.Out.empty()) {
      // Too little to load the program or to start its C library, which gives up in its own
      // way; every run of the program itself prints something.
      continue;
    }
    Started = true;
    if (Run.Out == Normal.Out && Run.ExitCode == 1) {
      break; // enough memory from here on
    }
    ++Messages;
    ASSERT_EQ(Run.ExitCode, 1) << "limit " << Limit;
    EXPECT_EQ(Run.Err, "") << "limit " << Limit;
    ASSERT_GE(Run.Out.size(), Message.size()) << "limit " << Limit;
    const std::size_t Before = Run.Out.size() - Message.size();
    EXPECT_EQ(Run.Out.substr(Before), Message) << "limit " << Limit;
    // What came before the message is whole lines of the normal output.
    EXPECT_EQ(Run.Out.substr(0, Before), Normal.Out.substr(0, Before)) << "limit " << Limit;
    EXPECT_TRUE(Before == 0 || Run.Out[Before - 1] == '\n') << "limit " << Limit;
  }
  EXPECT_TRUE(Started);
  EXPECT_GT(Messages, 0) << "no limit made an allocation of the run fail";
}

} // namespace
