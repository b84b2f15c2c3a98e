// A platform of our own for whole runs of the program, for the tests and the fuzzers alike:
// files that exist only as facts, output kept in memory, writes that fail on request, a heap
// that a run gives back when it ends, and an exit that returns to the caller of Run.
#ifndef DUOCHK_TESTS_STANDIN_PLATFORM_H
#define DUOCHK_TESTS_STANDIN_PLATFORM_H

#include "platform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace standin {

/// A file as the status query would report it.
struct File {
  std::string Name;
  std::uint64_t Size;
  platform::DateTime Time;
};

/// What the stand-in platform knows and does during a run.
struct World {
  std::vector<File> Files;
  bool Terminal = false; ///< standard output is a terminal
  /// Paths begin with "/" and the shell expands wildcards, as on POSIX systems; false where
  /// "/" is the switch character, as on DOS and Windows.
  bool SlashBeginsPaths = true;
  /// Writes are taken until this many bytes are out; the write that would pass it fails, and
  /// every write after it.
  std::size_t WritableBytes = SIZE_MAX;
  bool OneWrite = false; ///< every write after the first fails

  std::string Output; ///< every byte that was written
  /// Status queries the run made: lookups and questions whether a name is there.
  std::size_t StatusQueries = 0;
  std::size_t Writes = 0; ///< writes that got through
};

/// The most bytes that one run may take from the heap; a run that asks for more is out of
/// memory, as it would be anywhere.
constexpr std::size_t HeapBytes = std::size_t{1} << 20;

/// Runs the program's main with Args as its command line (the program name is added) on
/// World, in this process, and returns the exit code it ends with (-1 when its main returned
/// instead); World's Output, StatusQueries and Writes then tell what it did. The program's
/// own state lives on past the run: a failed write stays failed for the next run in the same
/// process.
int Run(World &World, const std::vector<std::string> &Args);

/// Makes World (null for none) the one the platform acts on, for a caller of the core's own
/// functions; Run sets its own, and gives back what the run took from the heap.
void Use(World *World);

} // namespace standin

#endif
