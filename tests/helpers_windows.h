// What the Windows tests share beyond helpers.h: paths and text as Windows takes them, and the
// end of a child process.
#ifndef DUOCHK_TESTS_HELPERS_WINDOWS_H
#define DUOCHK_TESTS_HELPERS_WINDOWS_H

#include <string>
#include <windows.h>

namespace duochk_test {

/// A path of the build machine as Windows sees it: under Wine such a path is on drive Z:.
std::string ProgramPath(std::string Path);

/// UTF-8 text as UTF-16.
std::wstring Wide(const std::string &Text);

/// Waits for the process to end, closes its handles and returns its exit code.
int WaitForExit(const PROCESS_INFORMATION &Process);

} // namespace duochk_test

#endif
