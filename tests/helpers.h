// What the tests need of the operating system to run the real program: a child process with
// its output captured, and files dated at will.
#ifndef DUOCHK_TESTS_HELPERS_H
#define DUOCHK_TESTS_HELPERS_H

#include "platform.h"
#include "standin_platform.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace duochk_test {

/// The exit code of a run whose program could not even be started.
constexpr int NotStarted = -1000;

/// How a run of the program ended: all it wrote on stdout and stderr, and its exit code or
/// the negated signal number when a signal ended it.
struct RunResult {
  std::string Out;
  int ExitCode;
  std::string Err;
};

/// A file as a lookup reports it, for the stand-in platform, where files exist only as facts.
using FileFacts = standin::File;

/// How a run is set up, beyond its arguments. Each field says which runs heed it; a run refuses
/// a field that it cannot heed.
struct RunOptions {
  /// Variables set for the run, or unset where the value is null. TZ is UTC0 unless set here.
  std::vector<std::pair<std::string, const char *>> Env;
  /// Where standard output goes: captured, closed, to a device that is always full,
  /// captured through a non-blocking pipe that is full when the run starts and drained a
  /// moment later, to a pipe whose reader has gone, or appended to a log that holds
  /// LogBytes already, with what the log gains captured (all but the first POSIX only).
  enum class Output {
    Captured,
    Closed,
    Full,
    NonBlockingFull,
    ReaderGone,
    AppendedToLog
  } Stdout = Output::Captured;
  /// Bytes of address space, 0 for no limit (POSIX only).
  std::uint64_t AddressSpace = 0;
  /// Bytes that a file the run writes may reach, as `ulimit -f` sets it, 0 for no limit
  /// (POSIX only).
  std::uint64_t FileSize = 0;
  /// Run as an unprivileged user when the tests run as root (POSIX only).
  bool Unprivileged = false;

  /// Files that exist beside the fixture's own (stand-in platform only).
  std::vector<FileFacts> Files;
  /// Bytes that standard output takes; the write that would pass them fails (stand-in
  /// platform only).
  std::size_t WritableBytes = SIZE_MAX;

  /// Typed while the usage page waits for a key, then Later a moment after, as the rest of a
  /// key over a slow line (terminal runs only).
  std::string Keys;
  std::string Later;
  /// Sent with kill while the usage page waits, 0 for none (terminal runs only).
  int Signal = 0;
};

/// Whether Options asks only for what a run of a real process can do: nothing of the
/// stand-in platform's or of a terminal's.
bool ForAProcess(const RunOptions &Options);

/// Runs Program in Dir with Args, stdin at end of file, TZ set to UTC and nothing else of the
/// environment changed. Throws std::invalid_argument unless ForAProcess(Options).
RunResult RunProgram(const std::string &Program, const std::vector<std::string> &Args,
                     const std::filesystem::path &Dir, const RunOptions &Options = {});

/// Runs the built duochk as RunProgram does.
RunResult RunDuochk(const std::vector<std::string> &Args, const std::filesystem::path &Dir,
                    const RunOptions &Options = {});

/// What the log holds before a run whose output is appended to it.
constexpr std::size_t LogBytes = 2048;

/// Access given as this leaves the access time equal to the modification time.
constexpr std::int64_t NoAccessTime = INT64_MIN;

/// Sets the modification time of Path to Time, in seconds since 1970 (UTC), and its access
/// time to Access.
void SetMTime(const std::filesystem::path &Path, std::int64_t Time,
              std::int64_t Access = NoAccessTime);

/// Text as it reaches a file from the program's standard output: each line feed becomes the
/// platform's line end.
std::string Native(std::string_view Text);

/// Checks that Run was cut short by exhausted memory: return code 1, whole lines of what the
/// Normal run printed, then the message.
void ExpectCutShort(const RunResult &Run, const RunResult &Normal);

/// The environment Vars ("NAME=value") for a run: TZ=UTC0, then the run's own settings.
/// Windows matches names without regard to case, POSIX systems with.
std::vector<std::string> RunEnvironment(std::vector<std::string> Vars, const RunOptions &Options,
                                        bool NamesIgnoreCase);

/// A broken-down time record for a date and time, as a lookup would give it, in UTC.
platform::DateTime At(int Year, int Mon, int Day, int Hour, int Min, int Sec = 0);

/// Seconds since 1970-01-01 00:00:00 UTC for a date and time in UTC.
std::int64_t UtcTime(int Year, int Mon, int Day, int Hour, int Min, int Sec);

} // namespace duochk_test

#endif
