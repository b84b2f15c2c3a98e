// Runs on the stand-in platform in a forked child: the child runs the program and sends what
// the run did back through a pipe, its exit code and counts ahead of its output.
#include "standin_runs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace standin {

namespace {

/// What the child sends ahead of the run's output.
struct Report {
  int Code;
  std::size_t StatusQueries;
  std::size_t Writes;
};

/// Sends Count bytes to To, or ends the child with a code that no run gives.
void SendAll(int To, const char *Bytes, std::size_t Count) {
  while (Count > 0) {
    const ssize_t Done = write(To, Bytes, Count);
    if (Done <= 0) {
      _exit(127);
    }
    Bytes += Done;
    Count -= static_cast<std::size_t>(Done);
  }
}

} // namespace

int RunAlone(World &World, const std::vector<std::string> &Args) {
  World.Output.clear();
  int Pipe[2];
  if (pipe(Pipe) != 0) {
    return -1;
  }
  const pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
    const Report Done = {Run(World, Args), World.StatusQueries, World.Writes};
    SendAll(Pipe[1], reinterpret_cast<const char *>(&Done), sizeof Done);
    SendAll(Pipe[1], World.Output.data(), World.Output.size());
    _exit(0);
  }
  close(Pipe[1]);
  std::string Got;
  char Bytes[4096];
  ssize_t Read = 0;
  while ((Read = read(Pipe[0], Bytes, sizeof Bytes)) > 0) {
    Got.append(Bytes, static_cast<std::size_t>(Read));
  }
  close(Pipe[0]);
  int Status = 0;
  if (Child < 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) ||
      WEXITSTATUS(Status) != 0 || Got.size() < sizeof(Report)) {
    return -1;
  }
  Report Done{};
  Got.copy(reinterpret_cast<char *>(&Done), sizeof Done);
  World.Output = Got.substr(sizeof Done);
  World.StatusQueries = Done.StatusQueries;
  World.Writes = Done.Writes;
  return Done.Code;
}

World Holding(std::vector<File> Files) {
  World Made;
  Made.Files = std::move(Files);
  return Made;
}

void ExpectRun(const duochk_test::RunCase &Case, World Base) {
  const duochk_test::RunOptions &Options = Case.Options;
  if (!Options.Env.empty() || Options.Stdout != duochk_test::RunOptions::Output::Captured ||
      Options.AddressSpace != 0 || Options.Unprivileged || !Options.Keys.empty() ||
      !Options.Later.empty() || Options.Signal != 0) {
    FAIL() << "the stand-in platform takes only files and a limit on the output";
  }
  Base.Files.insert(Base.Files.end(), Options.Files.begin(), Options.Files.end());
  Base.WritableBytes = Options.WritableBytes;
  EXPECT_EQ(RunAlone(Base, Case.Args), Case.ExitCode);
  EXPECT_EQ(Base.Output, Case.Out);
}

} // namespace standin
