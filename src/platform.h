// The few services of the operating system that duochk needs: the command line, file status
// in local time, output, memory, the console and the end of the process. One implementation
// file per platform; nothing else in the program depends on which, and nothing else reaches
// the system.
#ifndef DUOCHK_PLATFORM_H
#define DUOCHK_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

namespace platform {

/// A file's last modification broken down into the local calendar date and time, with the
/// offset from UTC in force at that moment where the platform keeps time zones.
struct DateTime {
  int tm_year; ///< years since 1900
  int tm_mon;  ///< 0 to 11
  int tm_mday; ///< 1 to 31
  int tm_hour; ///< 0 to 23
  int tm_min;  ///< 0 to 59
  int tm_sec;  ///< 0 to 59 (60 for a leap second)
  /// Seconds east of UTC; meaningful only when KnowsOffset.
  int32_t tm_gmtoff;
  /// False where the platform has no time zones: the local fields are all there is.
  bool KnowsOffset;
};

/// Sets up the process before anything is printed, and may replace the command line with the
/// platform's own reading of it (as UTF-8 where names are Unicode). A write that fails must
/// not end the run with a signal, nor a drive without a disk stop it with a dialog.
void StartUp(int &argc, char **&argv);

/// The part of FileName in which "?" and "*" are wildcards: all of it, but for a prefix that
/// the platform's paths may begin with.
const char *PatternPart(const char *FileName);

/// True where "/" begins a path and the shell expands wildcards, and something of the name
/// Word is there, a link included wherever it leads (one status query, nothing opened): a
/// word beginning with "/" is then a name, perhaps one the shell made. Always false where "/"
/// is the switch character, without a query.
bool NamesSomething(const char *Word);

/// Looks FileName up without opening it. False when it cannot be found, when its time has
/// no calendar date, or when the system refused something the lookup needs (Refused); Size
/// and Time are then left alone.
bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time);

/// Bytes from the heap, or null when there are none left.
void *Allocate(size_t Bytes);

/// What the system refused this layer, once one of its own calls could not do without it:
/// that call's answer, the command line left as it was or a file not found, then stands for
/// nothing, and the run must end.
enum class Refusal {
  None,           ///< nothing refused so far
  NoMemory,       ///< memory or a descriptor ran out (the Windows layer makes the command line and
                  ///< each name UTF-16, the POSIX layer reads the zone's bytes)
  ZoneUnreadable, ///< the time zone is there, but the system would not let it be read
};

/// What the system has refused this layer so far.
Refusal Refused();

/// Writes Count bytes to standard output at once, each line feed as the platform's line end.
/// False when they could not all be written.
bool Write(const char *Bytes, size_t Count);

/// True when standard output is a terminal (a console), where a byte of a name could act on
/// the screen instead of showing.
bool OutputIsTerminal();

/// The cells that the character Code of a name takes as standard output gets it, Cells being
/// those it takes as typed: where text leaves in a code page that lacks the character, the
/// cells of the "?" it becomes; elsewhere Cells.
size_t CellsWritten(uint32_t Code, size_t Cells);

/// Clears the screen before a page of text, but only when standard output is a screen, so
/// that output sent to a file or a pipe holds the page alone. Command is the command
/// interpreter's word for it, used where the platform clears through the interpreter.
void ClearScreen(const char *Command);

/// Waits for one key press, read from standard input without echo, and discards it. Returns
/// at once when standard input is at its end or cannot be read.
void WaitKey();

/// Ends the process with Code as its exit status.
[[noreturn]] void Exit(int Code);

} // namespace platform

#endif
