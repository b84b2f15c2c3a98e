// The few services of the operating system that duochk needs: file status, local time, the
// console. One implementation file per platform; nothing else in the program depends on which.
#ifndef DUOCHK_PLATFORM_H
#define DUOCHK_PLATFORM_H

#include <cstdint>
#include <ctime>

namespace platform {

/// What a status query tells about a file: its size in bytes and its last modification as
/// seconds since 1970-01-01 00:00:00 UTC.
struct FileStatus {
  std::uint64_t Size;
  std::int64_t MTime;
};

/// Sets up the process before anything is printed: a write that fails (a closed pipe) must not
/// end the run with a signal, nor a drive without a disk stop it with a dialog.
void StartUp();

/// Queries the status of FileName without opening it; false when it cannot be found.
bool StatFile(const char *FileName, FileStatus &Status);

/// Breaks Time down into the local calendar date and time; false when the conversion yields
/// no date (a time too far from today for the platform's calendar).
bool LocalTime(std::int64_t Time, std::tm &Tm);

/// Clears the screen before a page of text, but only when standard output is a screen, so
/// that output sent to a file or a pipe holds the page alone. Command is the command
/// interpreter's word for it, used where the platform clears through the interpreter.
void ClearScreen(const char *Command);

/// Waits for one key press, read from standard input without echo, and discards it. Returns
/// at once when standard input is at its end or cannot be read.
void WaitKey();

} // namespace platform

#endif
