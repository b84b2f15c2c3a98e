// Runs the built program on files dated by the test and checks exactly what a user sees.
#include "fixture.h"
#include "helpers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using duochk_test::DatedFiles;
using duochk_test::RunCase;
using duochk_test::SameFileOut;
using duochk_test::UsagePageText;

namespace {

// Starts the program once for each table row, in a folder of dated files, and compares its text
// and exit code with the row. DatedFiles supplies the folder as Dir, RunCase carries the arguments
// and the expected result, and ExpectRun brings the two together. Runs serves two tables, the
// verdicts and the usage page. NamesOnDisk first creates a file with the awkward name, so that
// "not found" can only come from the form of the name. The UsagePage test checks the expected page
// itself, without a run.
class Runs : public DatedFiles, public testing::WithParamInterface<RunCase> {};

TEST_P(Runs, PrintsLinesAndReturnCode) {
  // Two lines that look alike may still go with code 1: the listing stops at the minute, while /t
  // compares the seconds too, as in seconds_t.
  duochk_test::ExpectRun(GetParam(), Dir);
}

// The columns follow the longer name of the pair: the size ends 12 cells past it, and "File not
// found." starts 10 cells past it. For "big" and "one" the size ends at 3 + 12 = 15; for "nope"
// the message follows 4 + 10 = 14 cells. A change to the longer name therefore moves both lines.
// Years count from 1900, so 2000 prints as 100. The size of "big", 4294967297, is 2^32 + 1: cut to
// 32 bits it would be 1, the size of "one", and the /s row would answer 0.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, Runs,
    testing::Values(RunCase{"sample",
                            {"a.txt", "backup/a.txt"},
                            "A.TXT               1234  08-26-95  9:05a\n"
                            "BACKUP/A.TXT        1234  08-26-95  9:05p\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"sample_one_missing",
                            {"a.txt", "backup/b.txt"},
                            "A.TXT               1234  08-26-95  9:05a\n"
                            "BACKUP/B.TXT          File not found.\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"same_file", {"a.txt", "a.txt"}, SameFileOut, 0},
                    RunCase{"same_file_d", {"a.txt", "a.txt", "/d"}, SameFileOut, 0},
                    RunCase{"same_file_t", {"a.txt", "a.txt", "/t"}, SameFileOut, 0},
                    RunCase{"same_file_s", {"a.txt", "a.txt", "/s"}, SameFileOut, 0},
                    RunCase{"same_file_dts", {"a.txt", "a.txt", "/dts"}, SameFileOut, 0},
                    // One word with a blank in it, as a quoted word on the command line.
                    RunCase{"quoted_option", {"a.txt", "secs.txt", "/d q"}, "", 0},
                    RunCase{"same_file_q", {"a.txt", "a.txt", "/q"}, "", 0},
                    RunCase{"missing_twice",
                            {"nope", "nope"},
                            "NOPE          File not found.\n"
                            "NOPE          File not found.\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"both_missing",
                            {"x", "nothing.here", "/s"},
                            "X                     File not found.\n"
                            "NOTHING.HERE          File not found.\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"missing_with_s",
                            {"one", "gone", "/s"},
                            "ONE            1  08-26-95  9:05a\n"
                            "GONE          File not found.\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"missing_quiet", {"a.txt", "gone", "/q"}, "", 1},
                    RunCase{"seconds_t",
                            {"a.txt", "secs.txt", "/t"},
                            "A.TXT           1234  08-26-95  9:05a\n"
                            "SECS.TXT        1234  08-26-95  9:05a\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"seconds_d", {"a.txt", "secs.txt", "/dq"}, "", 0},
                    // Two seconds apart, as FAT keeps a copy: the same time only with /f.
                    RunCase{"fat_copy_t",
                            {"a.txt", "copy.fat", "/t"},
                            "A.TXT           1234  08-26-95  9:05a\n"
                            "COPY.FAT        1234  08-26-95  9:05a\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"fat_copy_tf",
                            {"a.txt", "copy.fat", "/tf"},
                            "A.TXT           1234  08-26-95  9:05a\n"
                            "COPY.FAT        1234  08-26-95  9:05a\n"
                            "Return Code: 0\n",
                            0},
                    RunCase{"fat_copy_f_thirty_seconds", {"a.txt", "secs.txt", "/fq"}, "", 1},
                    RunCase{"seconds_s", {"a.txt", "secs.txt", "/sq"}, "", 0},
                    RunCase{"dates_s",
                            {"a.txt", "y2k.dat", "/s"},
                            "A.TXT          1234  08-26-95  9:05a\n"
                            "Y2K.DAT        1234  01-01-100  12:00a\n"
                            "Return Code: 0\n",
                            0},
                    RunCase{"dates_d", {"a.txt", "y2k.dat", "/dq"}, "", 1},
                    RunCase{"dates_all", {"a.txt", "y2k.dat", "/q"}, "", 1},
                    RunCase{"option_as_second_name",
                            {"a.txt", "/q"},
                            "A.TXT        1234  08-26-95  9:05a\n"
                            "/Q             File not found.\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"sizes_above_32_bits",
                            {"big", "one", "/s"},
                            "BIG  4294967297  08-26-95  9:05a\n"
                            "ONE           1  08-26-95  9:05a\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"empty_and_percent",
                            {"empty", "100%s.txt", "/t"},
                            "EMPTY               0  08-26-95  9:05a\n"
                            "100%S.TXT           5  02-29-124  1:07p\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"wildcards", {"a.*", "?.txt", "/q"}, "", 1},
                    RunCase{"wildcard_line",
                            {"a.txt", "*", "/s"},
                            "A.TXT        1234  08-26-95  9:05a\n"
                            "*              File not found.\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"bare_drive", {"c:", "C:", "/q"}, "", 1},
                    // Odd names: each is a name like any other, printed as typed.
                    RunCase{"empty_name",
                            {"", "a.txt", "/s"},
                            "               File not found.\n"
                            "A.TXT        1234  08-26-95  9:05a\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"percent_signs",
                            {"100%s.txt", "%n%s%d", "/s"},
                            "100%S.TXT           5  02-29-124  1:07p\n"
                            "%N%S%D             File not found.\n"
                            "Return Code: 1\n",
                            1},
                    // Through a pipe every byte stays as typed: a bidirectional control
                    // takes no cell, a line separator one.
                    RunCase{"bidirectional_controls_through_a_pipe",
                            {"\xe2\x80\xaetxt.exe", "a\xe2\x80\xa8"
                                                    "b"},
                            "\xe2\x80\xaeTXT.EXE          File not found.\n"
                            "A\xe2\x80\xa8"
                            "B              File not found.\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"leading_dashes",
                            {"-q", "--help"},
                            "-Q              File not found.\n"
                            "--HELP          File not found.\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"directory", {"backup", "backup", "/q"}, "", 0}),
    duochk_test::CaseName);

// A name that exists on disk still counts as not found when it is a pattern or a bare drive.
// The row's first name is made a file of the folder for the run.
class NamesOnDisk : public DatedFiles, public testing::WithParamInterface<RunCase> {};

// Without the file on disk these rows would pass for the wrong reason, so the test makes sure that
// it exists before running the program, and skips where the system cannot hold such a name.
TEST_P(NamesOnDisk, AreNeverLookedUp) {
  const RunCase &Case = GetParam();
  // The / operator does not always append: on Windows "c:" is a root name, and a path with a
  // different root name replaces Dir instead of extending it.
  const fs::path Path = Dir / fs::u8path(Case.Args[0]);
  // Guards the write and the removal below, since a path whose parent is not Dir could lie outside
  // the test's folder. "c:" passes on POSIX, where it is a plain file name, and is skipped on
  // Windows. Dir must have no trailing separator, or parent_path would not equal it and the rows
  // would be skipped.
  if (Path.parent_path() != Dir) {
    GTEST_SKIP() << "here \"" << Case.Args[0] << "\" names no file of a folder";
  }
  std::error_code Error;
  // The temporary stream closes at the end of this statement, so the file is not held open when
  // the program runs. A failed open throws nothing here, which is why the file is looked for next.
  std::ofstream(Path).put('x');
  // With the error_code argument this gives false, without throwing, both for a missing file and
  // for a failed query. Windows ends up here for * and ?, which it does not allow in file names.
  if (!fs::is_regular_file(Path, Error)) {
    GTEST_SKIP() << "this platform allows no file named \"" << Case.Args[0] << "\"";
  }
  duochk_test::ExpectRun(Case, Dir);
  // Reached even when an assertion inside ExpectRun fails, since that leaves only the function it
  // stands in. A failed removal does not fail the test.
  fs::remove(Path, Error);
}

// Each row gives the same name twice: if it were looked up, the one-byte file would be found on
// both sides and the answer would be 0, as in the same_file row. Code 1 therefore shows that the
// form of the name decided.
INSTANTIATE_TEST_SUITE_P(Names, NamesOnDisk,
                         testing::Values(RunCase{"star",
                                                 {"lit*", "lit*"},
                                                 "LIT*          File not found.\n"
                                                 "LIT*          File not found.\n"
                                                 "Return Code: 1\n",
                                                 1},
                                         RunCase{"question_mark",
                                                 {"lit?", "lit?"},
                                                 "LIT?          File not found.\n"
                                                 "LIT?          File not found.\n"
                                                 "Return Code: 1\n",
                                                 1},
                                         RunCase{"bare_drive",
                                                 {"c:", "c:"},
                                                 "C:          File not found.\n"
                                                 "C:          File not found.\n"
                                                 "Return Code: 1\n",
                                                 1}),
                         duochk_test::CaseName);

// The tests' own copy of the page, and the shape it must have on an 80 by 25 screen.
TEST(UsagePage, HasItsFixedShape) {
  const std::string Page = UsagePageText();
  // UsagePageText is also the expected output of the usage rows, so a change to the page's wording
  // has to be matched here.
  EXPECT_EQ(Page.size(), 832u);
  // After 24 line ends the cursor stands on row 25, so the top line does not scroll off.
  EXPECT_EQ(std::count(Page.begin(), Page.end(), '\n'), 24);
  std::size_t Start = 0;
  // End is set in the condition and Start moves past each newline, so an empty line measures 0.
  // Text after the last newline would go unmeasured; the check of the page's ending covers that.
  for (std::size_t End; (End = Page.find('\n', Start)) != std::string::npos; Start = End + 1) {
    EXPECT_LE(End - Start, 75u) << Page.substr(Start, End - Start);
  }
  EXPECT_EQ(Page.substr(Page.size() - 26), "\n\n\nPress any key to exit.\n");
}

// With stdout in a file and stdin at its end, the page is all there is and nothing waits.
INSTANTIATE_TEST_SUITE_P(UsagePage, Runs,
                         testing::Values(RunCase{"no_arguments", {}, UsagePageText(), 0},
                                         RunCase{"option_word_alone", {"/q"}, UsagePageText(), 0},
                                         RunCase{"one_name", {"a.txt"}, UsagePageText(), 0},
                                         RunCase{"one_missing_name", {"nope"}, UsagePageText(), 0}),
                         duochk_test::CaseName);

} // namespace
