// The platform layer on Windows: the C runtime's 64-bit status query and local time, the
// command interpreter's "cls" and the console's key read.
#include "platform.h"

#include <conio.h>
#include <cstdio>
#include <cstdlib>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

// The MinGW-w64 runtime would otherwise expand wildcards on the command line before main: a
// pattern is a name like any other here, and it is never found.
extern "C" {
int _dowildcard = 0;
}

namespace platform {

namespace {

bool IsConsole(DWORD Which) {
  DWORD Mode = 0;
  return GetConsoleMode(GetStdHandle(Which), &Mode) != 0;
}

} // namespace

void StartUp() {
  // A name on a drive with no disk in it must count as not found, not stop a batch file with
  // a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

bool StatFile(const char *FileName, FileStatus &Status) {
  struct _stat64 FileStat;
  if (_stat64(FileName, &FileStat) != 0) {
    return false;
  }
  Status.Size = static_cast<std::uint64_t>(FileStat.st_size);
  Status.MTime = static_cast<std::int64_t>(FileStat.st_mtime);
  return true;
}

bool LocalTime(std::int64_t Time, std::tm &Tm) {
  const __time64_t Calendar = Time;
  return _localtime64_s(&Tm, &Calendar) == 0;
}

void ClearScreen(const char *Command) {
  // Only a console is cleared; output to a file or a pipe, or to NUL, holds the page alone.
  if (IsConsole(STD_OUTPUT_HANDLE)) {
    std::fflush(stdout);
    std::system(Command); // NOLINT(cert-env33-c): the interpreter's "cls" is the point
  }
}

void WaitKey() {
  if (IsConsole(STD_INPUT_HANDLE)) {
    // The second code of a function or cursor key stays in the runtime, never reaching the
    // command interpreter.
    _getch();
    return;
  }
  unsigned char Key = 0;
  (void)_read(_fileno(stdin), &Key, 1);
}

} // namespace platform
