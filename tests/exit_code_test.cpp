// Whole runs on the stand-in platform: how output that cannot be written decides the answer.
#include "standin_platform.h"

#include <gtest/gtest.h>

namespace {

constexpr platform::DateTime Morning = {.tm_year = 95,
                                        .tm_mon = 7,
                                        .tm_mday = 26,
                                        .tm_hour = 9,
                                        .tm_min = 5,
                                        .tm_sec = 0,
                                        .tm_gmtoff = 0,
                                        .KnowsOffset = true};
constexpr platform::DateTime Evening = {.tm_year = 95,
                                        .tm_mon = 7,
                                        .tm_mday = 26,
                                        .tm_hour = 21,
                                        .tm_min = 5,
                                        .tm_sec = 0,
                                        .tm_gmtoff = 0,
                                        .KnowsOffset = true};

struct WriteCase {
  const char *Name;
  std::vector<std::string> Args;
  std::size_t WritableBytes;
  const char *Out;
  int ExitCode;
};

class ExitCodeTest : public testing::TestWithParam<WriteCase> {};

TEST_P(ExitCodeTest, FailedOutputMakesTheAnswerDiffer) {
  const WriteCase &Case = GetParam();
  standin::World &World = standin::Current();
  World.Files = {{"a.txt", 1234, Morning}, {"b.txt", 1234, Evening}};
  World.WritableBytes = Case.WritableBytes;
  EXPECT_EQ(standin::Run(Case.Args), Case.ExitCode);
  EXPECT_EQ(World.Output, Case.Out);
}

const char SameLines[] = "A.TXT        1234  08-26-95  9:05a\n"
                         "A.TXT        1234  08-26-95  9:05a\n"
                         "Return Code: 0\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, ExitCodeTest,
    testing::Values(WriteCase{"written", {"a.txt", "a.txt"}, SIZE_MAX, SameLines, 0},
                    WriteCase{"nothing_writable", {"a.txt", "a.txt"}, 0, "", 1},
                    WriteCase{"one_byte_short", {"a.txt", "a.txt"}, sizeof SameLines - 2, "", 1},
                    WriteCase{"differ_unwritten", {"a.txt", "b.txt"}, 0, "", 1},
                    // Nothing to write, so nothing failed: the answer stands.
                    WriteCase{"quiet_agree", {"a.txt", "a.txt", "/q"}, 0, "", 0},
                    WriteCase{"quiet_differ", {"a.txt", "b.txt", "/q"}, 0, "", 1},
                    WriteCase{"usage_page_unwritten", {"a.txt"}, 0, "", 1}),
    [](const testing::TestParamInfo<WriteCase> &Info) { return std::string(Info.param.Name); });

} // namespace
