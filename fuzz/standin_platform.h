// A platform of the fuzzer's own for whole runs of the program in the fuzzer's process, so that
// every run is seen by its coverage: files that exist only as facts, output kept in memory, a
// heap that starts empty for each run, and an exit that returns to the caller.
#ifndef DUOCHK_FUZZ_STANDIN_PLATFORM_H
#define DUOCHK_FUZZ_STANDIN_PLATFORM_H

#include "platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_standin {

/// A file as the status query would report it.
struct File {
  std::string Name;
  std::uint64_t Size;
  platform::DateTime Time;
};

/// What the platform knows and does during a run.
struct World {
  std::vector<File> Files;
  bool Terminal = false; ///< standard output is a terminal
  std::string Output;    ///< every byte that was written
  /// Paths begin with "/", as on POSIX systems; false where "/" is the switch character.
  bool SlashBeginsPaths = true;
};

/// Runs the program's main with Args as its command line (the program name is added) in World,
/// and returns the exit code it ends with; World.Output then holds what it wrote.
int Run(World &World, const std::vector<std::string> &Args);

/// Makes World (null for none) the one the platform acts on, for a fuzzer that calls the
/// core's functions itself; Run sets its own.
void Use(World *World);

} // namespace fuzz_standin

#endif
