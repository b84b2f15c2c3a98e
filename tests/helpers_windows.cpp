#include "helpers_windows.h"

#include "helpers.h"

#include <cstdlib>
#include <cstring>
#include <io.h>
#include <stdexcept>
#include <utility>
#include <windows.h>

namespace duochk_test {

namespace {

/// A word quoted so that the program's command-line rule gives it back unchanged: in quotes
/// when it holds a blank or a tab, backslashes as they are. That rule has no way to pass a
/// quote within a word, and no Windows name holds one.
std::string Quoted(const std::string &Word) {
  if (Word.find('"') != std::string::npos) {
    throw std::invalid_argument("a word with a quote cannot be passed: " + Word);
  }
  if (!Word.empty() && Word.find_first_of(" \t") == std::string::npos) {
    return Word;
  }
  return "\"" + Word + "\"";
}

std::string ReadAll(HANDLE From) {
  std::string Text;
  char Buffer[4096];
  DWORD Got = 0;
  while (ReadFile(From, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0) {
    Text.append(Buffer, Got);
  }
  return Text;
}

} // namespace

std::string ProgramPath(std::string Path) {
  if (!Path.empty() && Path[0] == '/') {
    Path = "Z:" + Path;
  }
  for (char &C : Path) {
    C = (C == '/') ? '\\' : C;
  }
  return Path;
}

std::wstring Wide(const std::string &Text) {
  std::wstring Out(Text.size() + 1, L'\0');
  Out.resize(MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(),
                                 static_cast<int>(Out.size())));
  return Out;
}

int WaitForExit(const PROCESS_INFORMATION &Process) {
  WaitForSingleObject(Process.hProcess, INFINITE);
  DWORD Code = 0;
  GetExitCodeProcess(Process.hProcess, &Code);
  CloseHandle(Process.hProcess);
  CloseHandle(Process.hThread);
  return static_cast<int>(Code);
}

RunResult RunProgram(const std::string &Program, const std::vector<std::string> &Args,
                     const std::filesystem::path &Dir, const RunOptions &Options) {
  std::string CommandLine = Quoted(ProgramPath(Program));
  for (const std::string &Arg : Args) {
    CommandLine += " " + Quoted(Arg);
  }

  if (!ForAProcess(Options) || Options.Stdout != RunOptions::Output::Captured ||
      Options.AddressSpace != 0 || Options.FileSize != 0 || Options.Unprivileged) {
    throw std::invalid_argument("a Windows process can only have its output captured");
  }
  // The environment block: ours with TZ=UTC0 and the run's own settings on top. Under Wine a
  // program's TZ is also the zone that its Windows side sees.
  std::vector<std::string> Vars;
  wchar_t *Block = GetEnvironmentStringsW();
  for (const wchar_t *Var = Block; *Var != L'\0'; Var += std::wcslen(Var) + 1) {
    const std::wstring Each(Var);
    std::string Narrow(Each.size() * 3 + 1, '\0');
    Narrow.resize(WideCharToMultiByte(CP_UTF8, 0, Each.data(), static_cast<int>(Each.size()),
                                      Narrow.data(), static_cast<int>(Narrow.size()), nullptr,
                                      nullptr));
    Vars.push_back(Narrow);
  }
  FreeEnvironmentStringsW(Block);
  Vars = RunEnvironment(std::move(Vars), Options, true);
  std::wstring Env;
  for (const std::string &Var : Vars) {
    Env.append(Wide(Var)).push_back(L'\0');
  }
  Env.push_back(L'\0');

  SECURITY_ATTRIBUTES Inherit = {sizeof Inherit, nullptr, TRUE};
  HANDLE OutRead, OutWrite, ErrRead, ErrWrite;
  if (!CreatePipe(&OutRead, &OutWrite, &Inherit, 0) ||
      !CreatePipe(&ErrRead, &ErrWrite, &Inherit, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  SetHandleInformation(OutRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(ErrRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE Null = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &Inherit,
                            OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW Startup = {};
  Startup.cb = sizeof Startup;
  Startup.dwFlags = STARTF_USESTDHANDLES;
  Startup.hStdInput = Null;
  Startup.hStdOutput = OutWrite;
  Startup.hStdError = ErrWrite;
  PROCESS_INFORMATION Process = {};
  std::wstring WideLine = Wide(CommandLine);
  const std::wstring Cwd = Dir.wstring();
  const BOOL Started =
      CreateProcessW(nullptr, WideLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     Env.data(), Cwd.c_str(), &Startup, &Process);
  CloseHandle(OutWrite);
  CloseHandle(ErrWrite);
  CloseHandle(Null);
  RunResult Result{"", NotStarted, ""};
  if (Started) {
    // The error output stays small; the standard output is read first to the end.
    Result.Out = ReadAll(OutRead);
    Result.Err = ReadAll(ErrRead);
    Result.ExitCode = WaitForExit(Process);
  }
  CloseHandle(OutRead);
  CloseHandle(ErrRead);
  return Result;
}

void SetMTime(const std::filesystem::path &Path, std::int64_t Time, std::int64_t Access) {
  // File times count 100 ns from 1601: the full range of the file system, 1970 no limit.
  auto FileTime = [](std::int64_t Seconds) {
    const std::uint64_t Ticks = static_cast<std::uint64_t>(Seconds + 11644473600LL) * 10000000u;
    return FILETIME{static_cast<DWORD>(Ticks), static_cast<DWORD>(Ticks >> 32)};
  };
  const FILETIME Written = FileTime(Time);
  const FILETIME Read = FileTime(Access == NoAccessTime ? Time : Access);
  HANDLE File = CreateFileW(Path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const bool Set = File != INVALID_HANDLE_VALUE && SetFileTime(File, nullptr, &Read, &Written);
  if (File != INVALID_HANDLE_VALUE) {
    CloseHandle(File);
  }
  if (!Set) {
    throw std::runtime_error("cannot set the time of " + Path.string());
  }
}

std::string Native(std::string_view Text) {
  std::string Out;
  for (const char C : Text) {
    if (C == '\n') {
      Out += '\r';
    }
    Out += C;
  }
  return Out;
}

} // namespace duochk_test
