// duochk_console_launcher COMMAND-LINE: runs COMMAND-LINE with the console it was started on
// as standard input, output and error, and ends with its exit code. A pseudo console gives
// the processes started on it no standard handles under Wine; a program started from here
// has them, so that it sees the console as a console does on Windows.
#include <windows.h>

int main() {
  // The child's command line: all of ours after our own name, which the system writes in
  // quotes when it holds a blank.
  wchar_t *Line = GetCommandLineW();
  bool Quoted = false;
  for (; *Line != L'\0' && (Quoted || (*Line != L' ' && *Line != L'\t')); ++Line) {
    Quoted = *Line == L'"' ? !Quoted : Quoted;
  }
  while (*Line == L' ' || *Line == L'\t') {
    ++Line;
  }
  SECURITY_ATTRIBUTES Inherit = {sizeof Inherit, nullptr, TRUE};
  const DWORD Share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE In = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, Share, &Inherit, OPEN_EXISTING,
                          0, nullptr);
  HANDLE Out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, Share, &Inherit, OPEN_EXISTING,
                           0, nullptr);
  if (In == INVALID_HANDLE_VALUE || Out == INVALID_HANDLE_VALUE) {
    return 125;
  }
  STARTUPINFOW Startup = {};
  Startup.cb = sizeof Startup;
  Startup.dwFlags = STARTF_USESTDHANDLES;
  Startup.hStdInput = In;
  Startup.hStdOutput = Out;
  Startup.hStdError = Out;
  PROCESS_INFORMATION Process = {};
  if (!CreateProcessW(nullptr, Line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Startup,
                      &Process)) {
    return 126;
  }
  WaitForSingleObject(Process.hProcess, INFINITE);
  DWORD Code = 127;
  GetExitCodeProcess(Process.hProcess, &Code);
  return static_cast<int>(Code);
}
