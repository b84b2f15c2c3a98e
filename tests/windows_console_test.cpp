// What a console shows of the program's lines: a name's characters that would act on the
// screen (bidirectional controls, line and paragraph separators, C1 controls) show as "?",
// while a pipe gets every character as typed. The console is a pseudo console of the test's
// own, whose screen arrives as text with control sequences, which are taken out before
// comparing. And what a file or a pipe gets: the names in the console's code page, or in the
// OEM code page where there is no console (UTF-8 in the locale that the tests run Wine in),
// with the columns counted in what is written there.
#include "fixture.h"
#include "helpers.h"
#include "helpers_windows.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;
using duochk_test::DatedFiles;
using duochk_test::ProgramPath;
using duochk_test::RunCase;
using duochk_test::WaitForExit;
using duochk_test::Wide;

namespace {

/// A path of the build machine as Windows sees it under Wine, in UTF-16.
std::wstring WindowsPath(const std::string &Path) {
  return Wide(ProgramPath(Path));
}

/// The text of a console's output stream without its control sequences: CSI sequences
/// (ESC [ ... final byte), OSC strings (ESC ] ... BEL or ESC \) and other ESC pairs.
std::string WithoutControls(const std::string &Stream) {
  std::string Text;
  for (std::size_t At = 0; At < Stream.size(); ++At) {
    if (Stream[At] != '\x1b' || At + 1 >= Stream.size()) {
      Text += Stream[At];
      continue;
    }
    const char Kind = Stream[++At];
    if (Kind == '[') {
      while (++At < Stream.size() && !(Stream[At] >= 0x40 && Stream[At] <= 0x7e)) {
      }
    } else if (Kind == ']') {
      while (++At < Stream.size() && Stream[At] != '\a' &&
             !(Stream[At] == '\\' && Stream[At - 1] == '\x1b')) {
      }
    }
  }
  return Text;
}

/// A run on a console: all that the console sent of its screen, and the exit code.
struct ConsoleRun {
  std::string Stream;
  int ExitCode;
};

/// Runs Command (a program's path in quotes, and its arguments) in Dir on a console of its own.
ConsoleRun RunOnConsole(const std::wstring &Command, const fs::path &Dir) {
  HANDLE InRead, InWrite, OutRead, OutWrite;
  if (!CreatePipe(&InRead, &InWrite, nullptr, 0) || !CreatePipe(&OutRead, &OutWrite, nullptr, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  HPCON Console = nullptr;
  // Wide enough that no line wraps.
  if (FAILED(CreatePseudoConsole(COORD{200, 40}, InRead, OutWrite, 0, &Console))) {
    throw std::runtime_error("CreatePseudoConsole failed");
  }
  CloseHandle(InRead);
  CloseHandle(OutWrite);
  std::string Stream;
  std::thread Reader([&Stream, OutRead] {
    char Buffer[4096];
    DWORD Got = 0;
    while (ReadFile(OutRead, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0) {
      Stream.append(Buffer, Got);
    }
  });

  SIZE_T Size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &Size);
  std::vector<char> Attributes(Size);
  auto *List = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(Attributes.data());
  InitializeProcThreadAttributeList(List, 1, 0, &Size);
  UpdateProcThreadAttribute(List, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, Console, sizeof Console,
                            nullptr, nullptr);
  STARTUPINFOEXW Startup = {};
  Startup.StartupInfo.cb = sizeof Startup;
  Startup.lpAttributeList = List;
  std::wstring Line = L"\"" + WindowsPath(DUOCHK_CONSOLE_LAUNCHER_EXE) + L"\" " + Command;
  PROCESS_INFORMATION Process = {};
  ConsoleRun Result{"", duochk_test::NotStarted};
  if (CreateProcessW(nullptr, Line.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                     nullptr, Dir.wstring().c_str(), &Startup.StartupInfo, &Process)) {
    Result.ExitCode = WaitForExit(Process);
  }
  DeleteProcThreadAttributeList(List);
  ClosePseudoConsole(Console);
  Reader.join();
  CloseHandle(OutRead);
  CloseHandle(InWrite);
  Result.Stream = Stream;
  return Result;
}

/// The lines that the console showed, each line's end a line feed.
std::string ShownLines(const std::string &Stream) {
  std::string Lines;
  for (const char C : WithoutControls(Stream)) {
    if (C != '\r') {
      Lines += C;
    }
  }
  return Lines;
}

class ConsoleRuns : public DatedFiles, public testing::WithParamInterface<RunCase> {};

TEST_P(ConsoleRuns, ShowOnlyWhatCannotActOnTheScreen) {
  const RunCase &Case = GetParam();
  std::wstring Command = L"\"" + WindowsPath(DUOCHK_EXE) + L"\"";
  for (const std::string &Arg : Case.Args) {
    Command += L" \"" + Wide(Arg) + L"\"";
  }
  const ConsoleRun Result = RunOnConsole(Command, Dir);
  EXPECT_EQ(ShownLines(Result.Stream), Case.Out) << "the console's stream: " << Result.Stream;
  EXPECT_EQ(Result.ExitCode, Case.ExitCode);
}

// One "?" for each character, in the column that the character would have taken.
INSTANTIATE_TEST_SUITE_P(
    Names, ConsoleRuns,
    testing::Values(RunCase{"right_to_left_override",
                            {"a\u202etxt.exe", "a.txt"},
                            "A?TXT.EXE          File not found.\n"
                            "A.TXT            1234  08-26-95  9:05a\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"every_bidi_control_and_separator",
                            {"b\u061c\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068"
                             "\u2069\u2028\u2029.txt",
                             "a.txt"},
                            "B??????????????.TXT          File not found.\n"
                            "A.TXT                      1234  08-26-95  9:05a\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"c1_control_sequence_introducer",
                            {"c\u009b2J", "a.txt"},
                            "C?2J           File not found.\n"
                            "A.TXT        1234  08-26-95  9:05a\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"letters_beyond_ascii_as_typed",
                            {"\u00e9\u03b1.txt", "a.txt"},
                            "\u00e9\u03b1.TXT          File not found.\n"
                            "A.TXT         1234  08-26-95  9:05a\n"
                            "Return Code: 1\n",
                            1}),
    duochk_test::CaseName);

class PipeRuns : public DatedFiles, public testing::WithParamInterface<RunCase> {};

TEST_P(PipeRuns, KeepEveryCharacterAsTyped) {
  duochk_test::ExpectRun(GetParam(), Dir);
}

// Into a pipe or a file the same names go as typed, in UTF-8 (the OEM code page here).
INSTANTIATE_TEST_SUITE_P(Names, PipeRuns,
                         testing::Values(RunCase{"right_to_left_override",
                                                 {"a\u202etxt.exe", "a\u202etxt.exe"},
                                                 "A\u202eTXT.EXE          File not found.\n"
                                                 "A\u202eTXT.EXE          File not found.\n"
                                                 "Return Code: 1\n",
                                                 1},
                                         RunCase{"line_separator_and_c1_control",
                                                 {"b\u2028\u009b.txt", "b\u2028\u009b.txt"},
                                                 "B\u2028\u009b.TXT          File not found.\n"
                                                 "B\u2028\u009b.TXT          File not found.\n"
                                                 "Return Code: 1\n",
                                                 1}),
                         duochk_test::CaseName);

/// What a file or a pipe gets in a code page of the lines of two names: the one with e acute,
/// T and o with stroke (7 cells as typed), and the one with e acute and two ideographs (9).
struct CodePageRow {
  UINT Page;
  std::string Log;   ///< the lines, as bytes of the code page
  std::string Shown; ///< what "type" shows of the first name on a console of that code page
};

// e acute is 82 in both OEM code pages, o with stroke only in 850 (9B), the ideographs in
// neither: each is "?" where its code page lacks it, never a look-alike, and the columns
// are counted in what is written, one cell a "?": both names take 7 there, and the lines
// line up as they do under UTF-8, where the ideographs take two cells each.
const CodePageRow CodePageRows[] = {
    {437,
     "\x82T?.TXT           3  08-26-95  12:00p\r\n"
     "\x82??.TXT           2  08-26-95  12:00p\r\n"
     "Return Code: 1\r\n",
     "\u00e9T?.TXT"},
    {850,
     "\x82T\x9b.TXT           3  08-26-95  12:00p\r\n"
     "\x82??.TXT           2  08-26-95  12:00p\r\n"
     "Return Code: 1\r\n",
     "\u00e9T\u00f8.TXT"},
    {65001,
     "\xc3\xa9T\xc3\xb8.TXT             3  08-26-95  12:00p\r\n"
     "\xc3\xa9\xe6\xbc\xa2\xe5\xad\x97.TXT           2  08-26-95  12:00p\r\n"
     "Return Code: 1\r\n",
     "\u00e9T\u00f8.TXT"},
};

std::string RowName(const testing::TestParamInfo<CodePageRow> &Info) {
  return "cp" + std::to_string(Info.param.Page);
}

/// The file named, whole.
std::string Contents(const fs::path &Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

/// A folder with the two names, "\u00e9t\u00f8.txt" (3 bytes) and "\u00e9\u6f22\u5b57.txt" (2
/// bytes), both of 1995-08-26 12:00 UTC, given to the batch files here as %N1% and %N2%.
class CodePageFiles : public DatedFiles {
protected:
  static void SetUpTestSuite() {
    DatedFiles::SetUpTestSuite();
    const fs::path Folder = Dir / "pages";
    fs::create_directories(Folder);
    const std::int64_t Noon = duochk_test::UtcTime(1995, 8, 26, 12, 0, 0);
    const char *const Names[][2] = {{"\u00e9t\u00f8.txt", "xxx"}, {"\u00e9\u6f22\u5b57.txt", "xx"}};
    for (const auto &Name : Names) {
      std::ofstream(Folder / fs::u8path(Name[0]), std::ios::binary) << Name[1];
      duochk_test::SetMTime(Folder / fs::u8path(Name[0]), Noon);
    }
    SetEnvironmentVariableW(L"N1", Wide("\u00e9t\u00f8.txt").c_str());
    SetEnvironmentVariableW(L"N2", Wide("\u00e9\u6f22\u5b57.txt").c_str());
  }

  static fs::path Folder() {
    return Dir / "pages";
  }

  /// Writes Lines (CR LF added) as run.bat in the folder, %P% in them the program in quotes
  /// and %S% the saver of a pipe.
  static void WriteBatch(const std::string &Lines) {
    std::string Text = "@echo off\n" + Lines;
    std::string Batch;
    for (const char C : Text) {
      Batch += C == '\n' ? std::string("\r\n") : std::string(1, C);
    }
    const std::string Program = "\"" + ProgramPath(DUOCHK_EXE) + "\"";
    const std::string Saver = "\"" + ProgramPath(DUOCHK_SAVE_INPUT_EXE) + "\"";
    for (auto At = Batch.find("%P%"); At != std::string::npos; At = Batch.find("%P%", At)) {
      Batch.replace(At, 3, Program);
    }
    for (auto At = Batch.find("%S%"); At != std::string::npos; At = Batch.find("%S%", At)) {
      Batch.replace(At, 3, Saver);
    }
    std::ofstream(Folder() / "run.bat", std::ios::binary) << Batch;
    fs::remove(Folder() / "log.txt");
    fs::remove(Folder() / "pipe.txt");
  }
};

class ConsoleCodePages : public CodePageFiles, public testing::WithParamInterface<CodePageRow> {};

// A batch file on a console sets the console's code page with chcp; a log and a pipe get the
// names in it, and "type" shows the log's names on that console.
TEST_P(ConsoleCodePages, AreTheCodePageOfFilesAndPipes) {
  const CodePageRow &Row = GetParam();
  WriteBatch("chcp " + std::to_string(Row.Page) +
             " >nul\n"
             "%P% %N1% %N2% > log.txt\n"
             "%P% %N1% %N2% | %S% pipe.txt\n"
             "%P% %N1% %N2%\n"
             "type log.txt\n");
  const ConsoleRun Result = RunOnConsole(L"cmd.exe /c run.bat", Folder());
  EXPECT_EQ(Result.ExitCode, 0);
  EXPECT_EQ(Contents(Folder() / "log.txt"), Row.Log);
  EXPECT_EQ(Contents(Folder() / "pipe.txt"), Row.Log);
  EXPECT_NE(ShownLines(Result.Stream).find(Row.Shown), std::string::npos)
      << "the console's stream: " << Result.Stream;
  // The console itself shows every name as typed, in any code page, and counts the
  // ideographs' two cells each.
  EXPECT_NE(ShownLines(Result.Stream)
                .find("\u00e9T\u00f8.TXT             3  08-26-95  12:00p\n"
                      "\u00e9\u6f22\u5b57.TXT           2  08-26-95  12:00p\n"),
            std::string::npos)
      << "the console's stream: " << Result.Stream;
}

INSTANTIATE_TEST_SUITE_P(CodePages, ConsoleCodePages, testing::ValuesIn(CodePageRows), RowName);

// Without a console a file and a pipe get the OEM code page, which Wine takes from its
// locale: UTF-8 in the tests' own, 437 and 850 in runs of their own
// (DUOCHK_OEM_CODE_PAGE tells which).
TEST_F(CodePageFiles, WithoutAConsoleAreTheOemCodePage) {
  const char *const Asked = std::getenv("DUOCHK_OEM_CODE_PAGE");
  const UINT Page = Asked != nullptr ? static_cast<UINT>(std::atoi(Asked)) : CP_UTF8;
  ASSERT_EQ(GetOEMCP(), Page) << "Wine's locale gives another OEM code page";
  const CodePageRow *Row = nullptr;
  for (const CodePageRow &Each : CodePageRows) {
    Row = Each.Page == Page ? &Each : Row;
  }
  ASSERT_NE(Row, nullptr) << "no row for code page " << Page;
  const duochk_test::RunResult Piped =
      duochk_test::RunDuochk({"\u00e9t\u00f8.txt", "\u00e9\u6f22\u5b57.txt"}, Folder());
  EXPECT_EQ(Piped.Out, Row->Log);
  EXPECT_EQ(Piped.ExitCode, 1);
  WriteBatch("%P% %N1% %N2% > log.txt\n");
  const duochk_test::RunResult Batch =
      duochk_test::RunProgram("cmd.exe", {"/c", "run.bat"}, Folder());
  EXPECT_EQ(Batch.ExitCode, 1); // the program's errorlevel, the batch file's last
  EXPECT_EQ(Contents(Folder() / "log.txt"), Row->Log);
}

} // namespace
