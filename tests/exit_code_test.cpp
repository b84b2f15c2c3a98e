// Whole runs on the stand-in platform: how output that cannot be written decides the answer.
#include "helpers.h"
#include "standin_runs.h"

#include <gtest/gtest.h>

namespace {

using duochk_test::At;
using duochk_test::RunCase;
using duochk_test::RunOptions;

// Caps what standard output takes and leaves the other options at their defaults; a row without it
// keeps the SIZE_MAX limit.
RunOptions Writable(std::size_t Bytes) {
  RunOptions Options;
  Options.WritableBytes = Bytes;
  return Options;
}

class ExitCodeTest : public testing::TestWithParam<RunCase> {};

TEST_P(ExitCodeTest, FailedOutputMakesTheAnswerDiffer) {
  // The two files differ only in time, by twelve hours, so a.txt against b.txt answers 1 even when
  // quiet.
  standin::ExpectRun(GetParam(), standin::Holding({{"a.txt", 1234, At(1995, 8, 26, 9, 5)},
                                                   {"b.txt", 1234, At(1995, 8, 26, 21, 5)}}));
}

const char SameLines[] = "A.TXT        1234  08-26-95  9:05a\n"
                         "A.TXT        1234  08-26-95  9:05a\n"
                         "Return Code: 0\n";

// SameLines is 85 characters and sizeof counts its ending null too, so sizeof less 2 allows 84,
// one short of the text. That row expects no output at all rather than the first 84 bytes, as the
// write that would pass the limit fails whole.
INSTANTIATE_TEST_SUITE_P(
    Runs, ExitCodeTest,
    testing::Values(
        RunCase{"written", {"a.txt", "a.txt"}, SameLines, 0},
        RunCase{"nothing_writable", {"a.txt", "a.txt"}, "", 1, Writable(0)},
        RunCase{"one_byte_short", {"a.txt", "a.txt"}, "", 1, Writable(sizeof SameLines - 2)},
        RunCase{"differ_unwritten", {"a.txt", "b.txt"}, "", 1, Writable(0)},
        // Nothing to write, so nothing failed: the answer stands.
        RunCase{"quiet_agree", {"a.txt", "a.txt", "/q"}, "", 0, Writable(0)},
        RunCase{"quiet_differ", {"a.txt", "b.txt", "/q"}, "", 1, Writable(0)},
        RunCase{"usage_page_unwritten", {"a.txt"}, "", 1, Writable(0)}),
    duochk_test::CaseName);

} // namespace
