// What a console shows of the program's lines: a name's characters that would act on the
// screen (bidirectional controls, line and paragraph separators, C1 controls) show as "?",
// while a pipe gets every byte as typed. The console is a pseudo console of the test's own,
// whose screen arrives as text with control sequences, which are taken out before comparing.
#include "fixture.h"
#include "helpers.h"
#include "helpers_windows.h"

#include <filesystem>
#include <gtest/gtest.h>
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

/// Runs duochk with Args in Dir on a console of its own.
ConsoleRun RunOnConsole(const std::vector<std::string> &Args, const fs::path &Dir) {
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
  std::wstring Line =
      L"\"" + WindowsPath(DUOCHK_CONSOLE_LAUNCHER_EXE) + L"\" \"" + WindowsPath(DUOCHK_EXE) + L"\"";
  for (const std::string &Arg : Args) {
    Line += L" \"" + Wide(Arg) + L"\"";
  }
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
  const ConsoleRun Result = RunOnConsole(Case.Args, Dir);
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

// Into a pipe or a file the same names go byte for byte.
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

} // namespace
