// Whole runs of the program on the stand-in platform for the tests, each in a child process of
// its own, so that each starts as a fresh process does: a write that failed in one row leaves
// nothing behind for the next.
#ifndef DUOCHK_TESTS_STANDIN_RUNS_H
#define DUOCHK_TESTS_STANDIN_RUNS_H

#include "fixture.h"
#include "standin_platform.h"

#include <string>
#include <vector>

namespace standin {

/// Runs the program on World as Run does, but in a forked child, and returns the exit code
/// it ends with (-1 when it did not end by its exit); World's Output, StatusQueries and
/// Writes then tell what it did.
int RunAlone(World &World, const std::vector<std::string> &Args);

/// A world that holds Files, and is otherwise as a world starts.
World Holding(std::vector<File> Files);

/// Runs Case alone on Base with the row's own files beside Base's, and checks its output and
/// its exit code.
void ExpectRun(const duochk_test::RunCase &Case, World Base);

} // namespace standin

#endif
