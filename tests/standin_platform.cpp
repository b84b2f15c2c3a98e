// The stand-in platform: every function of the platform interface, acting on standin::World.
// Each run is a child process; its output comes back to the test through a pipe.
#include "standin_platform.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

int duochk_main(int argc, char **argv); // the program's main, renamed for these tests

namespace standin {

namespace {

World TheWorld;
int ToParent = -1; // in the child: where its output goes

} // namespace

World &Current() {
  return TheWorld;
}

int Run(const std::vector<std::string> &Args) {
  std::vector<std::string> Words = {"duochk"};
  Words.insert(Words.end(), Args.begin(), Args.end());
  std::vector<char *> ArgV;
  for (std::string &Word : Words) {
    ArgV.push_back(Word.data());
  }
  ArgV.push_back(nullptr);

  TheWorld.Output.clear();
  TheWorld.StatusQueries = 0;
  int Pipe[2];
  if (pipe(Pipe) != 0) {
    return -1;
  }
  const pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
    ToParent = Pipe[1];
    platform::Exit(duochk_main(static_cast<int>(Words.size()), ArgV.data()));
  }
  close(Pipe[1]);
  char Bytes[4096];
  ssize_t Got = 0;
  while ((Got = read(Pipe[0], Bytes, sizeof Bytes)) > 0) {
    TheWorld.Output.append(Bytes, static_cast<size_t>(Got));
  }
  close(Pipe[0]);
  // The child sends the count of its status queries ahead of its output.
  std::size_t &Queries = TheWorld.StatusQueries;
  if (TheWorld.Output.size() >= sizeof Queries) {
    TheWorld.Output.copy(reinterpret_cast<char *>(&Queries), sizeof Queries);
    TheWorld.Output.erase(0, sizeof Queries);
  }
  int Status = 0;
  if (Child < 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) {
    return -1;
  }
  return WEXITSTATUS(Status);
}

void ExpectRun(const duochk_test::RunCase &Case, const std::vector<File> &Files) {
  const duochk_test::RunOptions &Options = Case.Options;
  if (!Options.Env.empty() || Options.Stdout != duochk_test::RunOptions::Output::Captured ||
      Options.AddressSpace != 0 || Options.Unprivileged || !Options.Keys.empty() ||
      !Options.Later.empty() || Options.Signal != 0) {
    FAIL() << "the stand-in platform takes only files and a limit on the output";
  }
  TheWorld.Files = Files;
  TheWorld.Files.insert(TheWorld.Files.end(), Options.Files.begin(), Options.Files.end());
  TheWorld.WritableBytes = Options.WritableBytes;
  EXPECT_EQ(Run(Case.Args), Case.ExitCode);
  EXPECT_EQ(TheWorld.Output, Case.Out);
}

} // namespace standin

namespace platform {

void StartUp(int & /*argc*/, char **& /*argv*/) {}

const char *PatternPart(const char *FileName) {
  return FileName;
}

bool SlashBeginsPaths() {
  return standin::TheWorld.SlashBeginsPaths;
}

bool Exists(const char *FileName) {
  ++standin::TheWorld.StatusQueries;
  for (const standin::File &File : standin::TheWorld.Files) {
    if (File.Name == FileName) {
      return true;
    }
  }
  return false;
}

bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time) {
  ++standin::TheWorld.StatusQueries;
  for (const standin::File &File : standin::TheWorld.Files) {
    if (File.Name == FileName) {
      Size = File.Size;
      Time = File.Time;
      return true;
    }
  }
  return false;
}

void *Allocate(size_t Bytes) {
  return std::malloc(Bytes);
}

Refusal Refused() {
  return Refusal::None;
}

bool Write(const char *Bytes, size_t Count) {
  standin::World &World = standin::TheWorld;
  static bool Written = false;
  if (Count > World.WritableBytes - World.Output.size() || (World.OneWrite && Written)) {
    World.WritableBytes = World.Output.size(); // a failed device stays failed
    return false;
  }
  World.Output.append(Bytes, Count);
  Written = true;
  return true;
}

bool OutputIsTerminal() {
  return standin::TheWorld.Terminal;
}

size_t CellsWritten(uint32_t /*Code*/, size_t Cells) {
  return Cells;
}

void ClearScreen(const char * /*Command*/) {}

void WaitKey() {}

void Exit(int Code) {
  const std::size_t Queries = standin::TheWorld.StatusQueries;
  const std::string Output = std::string(reinterpret_cast<const char *>(&Queries), sizeof Queries) +
                             standin::TheWorld.Output;
  size_t Sent = 0;
  while (Sent < Output.size()) {
    const ssize_t Done = write(standin::ToParent, Output.data() + Sent, Output.size() - Sent);
    if (Done <= 0) {
      _exit(127); // a code the program never gives
    }
    Sent += static_cast<size_t>(Done);
  }
  _exit(Code);
}

} // namespace platform
