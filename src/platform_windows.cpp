// The platform layer on Windows: the C runtime's 64-bit status query and local time, the
// command interpreter's "cls", the console's key read, and output through the standard
// output handle with CR LF line ends.
#include "platform.h"

#include <conio.h>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <windows.h>

// The MinGW-w64 runtime would otherwise expand wildcards on the command line before main: a
// pattern is a name like any other here, and it is never found.
extern "C" {
int _dowildcard = 0;
}

namespace platform {

namespace {

// A write to standard output failed; the run then ends with 1.
bool WriteFailed = false;

bool IsConsole(DWORD Which) {
  DWORD Mode = 0;
  return GetConsoleMode(GetStdHandle(Which), &Mode) != 0;
}

void WriteAll(HANDLE To, const char *Bytes, DWORD Count) {
  while (Count > 0) {
    DWORD Done = 0;
    if (!WriteFile(To, Bytes, Count, &Done, nullptr) || Done == 0) {
      WriteFailed = true;
      return;
    }
    Bytes += Done;
    Count -= Done;
  }
}

} // namespace

void StartUp(int & /*argc*/, char **& /*argv*/) {
  // A name on a drive with no disk in it must count as not found, not stop a batch file with
  // a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time) {
  struct _stat64 FileStat;
  if (_stat64(FileName, &FileStat) != 0) {
    return false;
  }
  struct tm Local;
  const __time64_t MTime = FileStat.st_mtime;
  if (_localtime64_s(&Local, &MTime) != 0) {
    return false;
  }
  Size = static_cast<uint64_t>(FileStat.st_size);
  Time.tm_year = Local.tm_year;
  Time.tm_mon = Local.tm_mon;
  Time.tm_mday = Local.tm_mday;
  Time.tm_hour = Local.tm_hour;
  Time.tm_min = Local.tm_min;
  Time.tm_sec = Local.tm_sec;
  Time.tm_gmtoff = 0;
  Time.KnowsOffset = false;
  return true;
}

void *Allocate(size_t Bytes) {
  return HeapAlloc(GetProcessHeap(), 0, Bytes);
}

void Write(const char *Bytes, size_t Count) {
  // Each line feed leaves as CR LF, as batch files and Windows editors expect; the bytes go
  // out in as few writes as the translation allows.
  HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
  char Chunk[4096];
  DWORD Used = 0;
  for (size_t I = 0; I < Count; ++I) {
    if (Used + 2 > sizeof Chunk) {
      WriteAll(Out, Chunk, Used);
      Used = 0;
    }
    if (Bytes[I] == '\n') {
      Chunk[Used++] = '\r';
    }
    Chunk[Used++] = Bytes[I];
  }
  WriteAll(Out, Chunk, Used);
}

bool OutputIsTerminal() {
  return IsConsole(STD_OUTPUT_HANDLE);
}

void ClearScreen(const char *Command) {
  // Only a console is cleared; output to a file or a pipe, or to NUL, holds the page alone.
  if (IsConsole(STD_OUTPUT_HANDLE)) {
    system(Command); // NOLINT(cert-env33-c): the interpreter's "cls" is the point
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
  DWORD Got = 0;
  (void)ReadFile(GetStdHandle(STD_INPUT_HANDLE), &Key, 1, &Got, nullptr);
}

void Exit(int Code) {
  ExitProcess(static_cast<UINT>(WriteFailed ? 1 : Code));
}

} // namespace platform
