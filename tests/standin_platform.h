// A platform of the tests' own for whole runs of the program: files that exist only as facts,
// output kept in memory, writes that fail on request, and an exit that reports the run.
#ifndef DUOCHK_TESTS_STANDIN_PLATFORM_H
#define DUOCHK_TESTS_STANDIN_PLATFORM_H

#include "fixture.h"
#include "helpers.h"
#include "platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

/// A file as the status query would report it.
using File = duochk_test::FileFacts;

/// What the stand-in platform knows and does.
struct World {
  std::vector<File> Files;
  /// Writes are taken until this many bytes are out; the write that would pass it fails.
  std::size_t WritableBytes = SIZE_MAX;
  std::string Output;    ///< every byte that was written
  bool Terminal = false; ///< standard output is a terminal
  /// Paths begin with "/", as on POSIX systems; false where "/" is the switch character.
  bool SlashBeginsPaths = true;
  /// Status queries the run made: lookups and questions whether a name is there.
  std::size_t StatusQueries = 0;
  bool OneWrite = false; ///< every write after the first fails
};

/// The world the platform functions act on.
World &Current();

/// Runs the program's main with Args as its command line (the program name is added) in a
/// child process of its own, so that each run starts as a fresh process does, and returns the
/// exit code it ends with (-1 when it did not end by exiting); Current().Output then holds
/// what it wrote, and Current().StatusQueries how many status queries it made.
int Run(const std::vector<std::string> &Args);

/// Runs Case on the stand-in platform with Files and the row's own files, and checks its
/// output and its exit code.
void ExpectRun(const duochk_test::RunCase &Case, const std::vector<File> &Files = {});

} // namespace standin

#endif
