#include "helpers.h"

#include <cstdlib>
#include <cstring>
#include <io.h>
#include <stdexcept>
#include <sys/utime.h>
#include <utility>
#include <windows.h>

namespace duochk_test {

namespace {

/// A word quoted so that the C runtime's command-line splitting gives it back unchanged.
std::string Quoted(const std::string &Word) {
  if (!Word.empty() && Word.find_first_of(" \t\"") == std::string::npos) {
    return Word;
  }
  std::string Out = "\"";
  std::size_t Backslashes = 0;
  for (const char C : Word) {
    if (C == '\\') {
      ++Backslashes;
      continue;
    }
    Out.append(C == '"' ? Backslashes * 2 + 1 : Backslashes, '\\');
    Backslashes = 0;
    Out += C;
  }
  Out.append(Backslashes * 2, '\\');
  return Out + "\"";
}

/// The program's path as Windows sees it: a path of the build machine under Wine is on its
/// drive Z:.
std::string ProgramPath(std::string Path) {
  if (!Path.empty() && Path[0] == '/') {
    Path = "Z:" + Path;
  }
  for (char &C : Path) {
    C = (C == '/') ? '\\' : C;
  }
  return Path;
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

RunResult RunProgram(const std::string &Program, const std::vector<std::string> &Args,
                     const std::filesystem::path &Dir, const RunOptions &Options) {
  std::string CommandLine = Quoted(ProgramPath(Program));
  for (const std::string &Arg : Args) {
    CommandLine += " " + Quoted(Arg);
  }

  // The environment block: ours with TZ=UTC0 and the run's own settings on top.
  std::vector<std::string> Vars;
  char *Block = GetEnvironmentStringsA();
  for (const char *Var = Block; *Var != '\0'; Var += std::strlen(Var) + 1) {
    Vars.emplace_back(Var);
  }
  FreeEnvironmentStringsA(Block);
  Vars = RunEnvironment(std::move(Vars), Options, true);
  std::string Env;
  for (const std::string &Var : Vars) {
    Env.append(Var).push_back('\0');
  }
  Env.push_back('\0');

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

  STARTUPINFOA Startup = {};
  Startup.cb = sizeof Startup;
  Startup.dwFlags = STARTF_USESTDHANDLES;
  Startup.hStdInput = Null;
  Startup.hStdOutput = OutWrite;
  Startup.hStdError = ErrWrite;
  PROCESS_INFORMATION Process = {};
  const std::string Cwd = Dir.string();
  const BOOL Started = CreateProcessA(nullptr, CommandLine.data(), nullptr, nullptr, TRUE, 0,
                                      Env.data(), Cwd.c_str(), &Startup, &Process);
  CloseHandle(OutWrite);
  CloseHandle(ErrWrite);
  CloseHandle(Null);
  RunResult Result{"", NotStarted, ""};
  if (Started) {
    // The error output stays small; the standard output is read first to the end.
    Result.Out = ReadAll(OutRead);
    Result.Err = ReadAll(ErrRead);
    WaitForSingleObject(Process.hProcess, INFINITE);
    DWORD Code = 0;
    GetExitCodeProcess(Process.hProcess, &Code);
    Result.ExitCode = static_cast<int>(Code);
    CloseHandle(Process.hProcess);
    CloseHandle(Process.hThread);
  }
  CloseHandle(OutRead);
  CloseHandle(ErrRead);
  return Result;
}

void SetMTime(const std::filesystem::path &Path, std::int64_t Time) {
  struct __utimbuf64 Times = {Time, Time};
  if (_wutime64(Path.c_str(), &Times) != 0) {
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
