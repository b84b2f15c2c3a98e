// Batch files that run duochk, run by the command interpreter itself: the errorlevel they
// branch on, and the words the program reads from the lines users write.
#include "fixture.h"
#include "helpers.h"
#include "helpers_windows.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using duochk_test::DatedFiles;
using duochk_test::RunCase;

namespace {

/// Replaces every Pattern in Text with With.
std::string Replaced(std::string Text, const std::string &Pattern, const std::string &With) {
  for (std::size_t At = Text.find(Pattern); At != std::string::npos;
       At = Text.find(Pattern, At + With.size())) {
    Text.replace(At, Pattern.size(), With);
  }
  return Text;
}

class BatchFile : public DatedFiles {
protected:
  /// The folder of the batch files, which "%~dp0" names, with a folder "sub" in it.
  static fs::path Folder() {
    return Dir / "bat";
  }

  /// Runs a batch file of Lines (CR LF added) from the folder, in which %P% is the program
  /// as a quoted path. Both folders are dated 1995-08-26 09:05 UTC once the batch file is
  /// written. Returns what the run printed, with the line of a drive's root, whose date is
  /// the system's, made "C:\ ... <root date>", and %D% for the folder as "%~dp0" upper-cased
  /// gives it.
  static std::string RunBatch(const std::string &Lines) {
    fs::create_directories(Folder() / "sub");
    std::ofstream(Folder() / "run.bat", std::ios::binary)
        << "@echo off\r\n"
        << Replaced(Replaced(Lines, "%P%", "\"" + duochk_test::ProgramPath(DUOCHK_EXE) + "\""),
                    "\n", "\r\n");
    const std::int64_t Morning = duochk_test::UtcTime(1995, 8, 26, 9, 5, 0);
    duochk_test::SetMTime(Folder() / "sub", Morning);
    duochk_test::SetMTime(Folder(), Morning);
    const duochk_test::RunResult Result =
        duochk_test::RunProgram("cmd.exe", {"/c", "run.bat"}, Folder());
    EXPECT_EQ(Result.Err, "");
    std::string Shown = Folder().string() + "\\";
    for (char &C : Shown) {
      C = (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
    }
    const std::regex RootLine(R"(^(C:\\ +0  )\d\d-\d\d-\d+ +\d{1,2}:\d\d[ap]\r$)",
                              std::regex::multiline);
    return Replaced(std::regex_replace(Result.Out, RootLine, "$1<root date>\r"), Shown, "%D%");
  }
};

TEST_F(BatchFile, BranchesOnTheErrorlevel) {
  std::string Lines = "cd /d \"%~dp0..\"\n";
  const char *const Runs[][2] = {{"equal", "a.txt a.txt /q"},
                                 {"sizes", "a.txt one /sq"},
                                 {"missing", "a.txt gone.txt /q"},
                                 {"wildcard", "a.* a.txt /q"}};
  for (const auto &Run : Runs) {
    Lines += "%P% " + std::string(Run[1]) + "\n" + "if errorlevel 1 echo " + Run[0] + " differ\n" +
             "if not errorlevel 1 echo " + Run[0] + " agree\n";
  }
  EXPECT_EQ(RunBatch(Lines), "equal agree\r\n"
                             "sizes differ\r\n"
                             "missing differ\r\n"
                             "wildcard differ\r\n");
}

class BatchLines : public BatchFile, public testing::WithParamInterface<RunCase> {};

// A quoted folder ends at its closing quote, whatever backslashes come before it: the
// batch file's own folder ("%~dp0" always ends in one), a drive's root, and a folder whose
// trailing backslash is doubled, as programs that quote arguments the Windows way write it
// (the file system takes "sub\\" for "sub"). Each is one name, found, and an option word
// after it is an option. A row's words are as the batch file's line writes them after the
// program; its exit code is the errorlevel that the batch file sees.
TEST_P(BatchLines, ReadsEachQuotedFolderAsOneName) {
  const RunCase &Case = GetParam();
  std::string Line = "%P%";
  for (const std::string &Word : Case.Args) {
    Line += " " + Word;
  }
  EXPECT_EQ(
      RunBatch(Line + "\necho errorlevel %errorlevel%\n"),
      Replaced(Case.Out + "errorlevel " + std::to_string(Case.ExitCode) + "\n", "\n", "\r\n"));
}

const char FolderLine[] = "          0  08-26-95  9:05a\n";

INSTANTIATE_TEST_SUITE_P(
    QuotedFolders, BatchLines,
    testing::Values(
        RunCase{"own_folder",
                {R"("%~dp0")", R"("%~dp0")"},
                std::string("%D% ") + FolderLine + "%D% " + FolderLine + "Return Code: 0\n",
                0},
        RunCase{"own_folder_quiet", {R"("%~dp0")", R"("%~dp0")", "/q"}, "", 0},
        RunCase{"own_folder_and_file_quiet", {R"("%~dp0")", R"("%~dp0..\a.txt")", "/q"}, "", 1},
        RunCase{"root",
                {R"("C:\")", R"("C:\")"},
                "C:\\           0  <root date>\n"
                "C:\\           0  <root date>\n"
                "Return Code: 0\n",
                0},
        RunCase{"root_quiet", {R"("C:\")", R"("C:\")", "/q"}, "", 0},
        RunCase{"doubled_backslash",
                {R"("%~dp0sub\\")", R"("%~dp0sub")"},
                std::string("%D%SUB\\\\ ") + FolderLine + "%D%SUB   " + FolderLine +
                    "Return Code: 0\n",
                0},
        RunCase{"doubled_backslash_quiet", {R"("%~dp0sub\\")", R"("%~dp0sub")", "/q"}, "", 0},
        // Quotes may open and close anywhere in a word; an empty variable in quotes is an
        // empty name, which is not found.
        RunCase{"quotes_inside_a_word",
                {R"(%~dp0"s"ub)", R"("%~dp0"sub)"},
                std::string("%D%SUB ") + FolderLine + "%D%SUB " + FolderLine + "Return Code: 0\n",
                0},
        RunCase{"empty_quoted_variables",
                {R"("%NOTHING%")", R"("%NOTHING%")"},
                "          File not found.\n"
                "          File not found.\n"
                "Return Code: 1\n",
                1}),
    duochk_test::CaseName);

// The same folders from a FOR loop, each handed on to a subroutine as %1 with its quotes.
TEST_F(BatchFile, ReadsQuotedFoldersFromAForLoop) {
  EXPECT_EQ(RunBatch("for %%f in (\"%~dp0\" \"C:\\\" \"%~dp0sub\\\\\") do call :check %%f\n"
                     "goto :eof\n"
                     ":check\n"
                     "%P% %1 %1 /q\n"
                     "echo errorlevel %errorlevel%\n"
                     "%P% %1 \"%~dp0..\\a.txt\" /q\n"
                     "echo errorlevel %errorlevel%\n"),
            "errorlevel 0\r\nerrorlevel 1\r\n"
            "errorlevel 0\r\nerrorlevel 1\r\n"
            "errorlevel 0\r\nerrorlevel 1\r\n");
}

// What the note on batch files says: %% is a name's %; a single % takes what lies up to the
// next % for a variable, and so does ! under delayed expansion, which leaves one name: the
// usage page and errorlevel 0, with no wait for a key when the input is NUL.
TEST_F(BatchFile, ReadsPercentSignsAndExclamationMarksAsCmdDoes) {
  fs::create_directories(Folder());
  std::ofstream(Folder() / "10%.txt") << "x";
  duochk_test::SetMTime(Folder() / "10%.txt", duochk_test::UtcTime(1995, 8, 26, 9, 5, 0));
  const std::string Page = duochk_test::Native(duochk_test::UsagePageText());
  EXPECT_EQ(RunBatch("%P% \"10%%.txt\" \"sub\\..\\10%%.txt\" /q\n"
                     "echo errorlevel %errorlevel%\n"
                     "%P% \"10%.txt\" \"sub\\..\\10%.txt\" <NUL\n"
                     "echo errorlevel %errorlevel%\n"
                     "setlocal enabledelayedexpansion\n"
                     "%P% \"a!b.txt\" \"c!d.txt\" <NUL\n"
                     "echo errorlevel !errorlevel!\n"),
            "errorlevel 0\r\n" + Page + "errorlevel 0\r\n" + Page + "errorlevel 0\r\n");
}

// The program's own name is one word as the system writes it, quoted when it holds a blank
// and plain when it does not; the names after it are read the same either way.
TEST_F(BatchFile, ReadsTheProgramsNameQuotedOrNot) {
  fs::create_directories(Folder() / "with blank");
  fs::copy_file(duochk_test::ProgramPath(DUOCHK_EXE), Folder() / "with blank" / "duochk.exe",
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(RunBatch("\"%~dp0with blank\\duochk.exe\" \"%~dp0sub\\\\\" \"%~dp0sub\" /q\n"
                     "echo errorlevel %errorlevel%\n"
                     "cd /d \"%~dp0with blank\"\n"
                     "duochk \"%~dp0sub\\\\\" \"%~dp0sub\" /q\n"
                     "echo errorlevel %errorlevel%\n"
                     "duochk \"%~dp0sub\\\\\" \"%~dp0sub\"\n"),
            "errorlevel 0\r\nerrorlevel 0\r\n%D%SUB\\\\ " + std::string(FolderLine, 28) +
                "\r\n%D%SUB   " + std::string(FolderLine, 28) + "\r\nReturn Code: 0\r\n");
}

} // namespace
