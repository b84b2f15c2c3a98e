/*
 * Runs a program as a child process and hands back its output, its errors and how it ended.
 * RunProgram prepares the argument and environment arrays, the pipes and the log before the fork;
 * the child then rewires its descriptors, applies limits and calls execve. Standard output comes
 * back through a pipe or from the log, errors through a temporary file, and a second pipe tells a
 * failed start from an exit code of the program's own.
 */
#include "helpers.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace duochk_test {

namespace {

// The null-ended array that execve takes. It points into Words, which must outlive it and stay
// unchanged.
std::vector<char *> Pointers(std::vector<std::string> &Words) {
  std::vector<char *> Result;
  for (std::string &Word : Words) {
    Result.push_back(Word.data());
  }
  Result.push_back(nullptr);
  return Result;
}

/// Makes the pipe that Writer writes to non-blocking and fills it until it has no room left;
/// the number of bytes it now holds.
std::size_t Fill(int Writer) {
  // The flag belongs to the open pipe end, not to the descriptor, so the child's duplicate of it
  // is non-blocking too.
  if (fcntl(Writer, F_SETFL, fcntl(Writer, F_GETFL) | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot make the pipe non-blocking");
  }
  const std::string Dots(4096, '.');
  std::size_t Filled = 0;
  // A write that finds too little room for its chunk may fail although some bytes would still fit.
  // Halving the chunk down to a single byte uses up that rest.
  for (std::size_t Chunk = Dots.size(); Chunk > 0; Chunk /= 2) {
    ssize_t Put;
    while ((Put = write(Writer, Dots.data(), Chunk)) > 0) {
      Filled += static_cast<std::size_t>(Put);
    }
  }
  if (errno != EAGAIN) {
    throw std::runtime_error("cannot fill the pipe");
  }
  return Filled;
}

} // namespace

RunResult RunProgram(const std::string &Program, const std::vector<std::string> &Args,
                     const std::filesystem::path &Dir, const RunOptions &Options) {
  if (!ForAProcess(Options)) {
    throw std::invalid_argument("a run of a process cannot take these options");
  }
  std::vector<std::string> Env;
  for (char **Var = environ; *Var != nullptr; ++Var) {
    Env.emplace_back(*Var);
  }
  Env = RunEnvironment(std::move(Env), Options, false);
  std::vector<char *> EnvP = Pointers(Env);
  std::vector<std::string> Words = {Program};
  Words.insert(Words.end(), Args.begin(), Args.end());
  std::vector<char *> ArgV = Pointers(Words);

  // The second pipe stays empty unless execve fails: it closes by itself on success.
  int Pipe[2];
  int ExecFailed[2];
  if (pipe(Pipe) != 0 || pipe2(ExecFailed, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // A file rather than a third pipe: the child cannot block on its error output while the parent
  // is still reading standard output.
  std::FILE *ErrFile = std::tmpfile();
  if (ErrFile == nullptr) {
    throw std::runtime_error("no temporary file");
  }
  // The pipe without a reader, and the log with what it holds before the run.
  int Gone[2] = {-1, -1};
  if (Options.Stdout == RunOptions::Output::ReaderGone) {
    if (pipe(Gone) != 0) {
      throw std::runtime_error("pipe failed");
    }
    // Closed before the fork, so neither process holds a read end and a write to the other end
    // raises SIGPIPE.
    close(Gone[0]);
  }
  const std::string Logged(LogBytes, '.');
  const std::filesystem::path Log = Dir / ".duochk-log";
  if (Options.Stdout == RunOptions::Output::AppendedToLog) {
    std::FILE *Start = std::fopen(Log.c_str(), "wb");
    if (Start == nullptr || std::fwrite(Logged.data(), 1, Logged.size(), Start) != LogBytes ||
        std::fclose(Start) != 0) {
      throw std::runtime_error("cannot write the log");
    }
  }
  // Filled before the fork, so the program finds the pipe full from its first write.
  const std::size_t Filler =
      Options.Stdout == RunOptions::Output::NonBlockingFull ? Fill(Pipe[1]) : 0;
  const pid_t Child = fork();
  if (Child == 0) {
    const int Null = open("/dev/null", O_RDONLY);
    dup2(Null, STDIN_FILENO);
    switch (Options.Stdout) {
    case RunOptions::Output::Captured:
    case RunOptions::Output::NonBlockingFull:
      dup2(Pipe[1], STDOUT_FILENO);
      break;
    case RunOptions::Output::Closed:
      close(STDOUT_FILENO);
      break;
    case RunOptions::Output::Full:
      dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
      break;
    case RunOptions::Output::ReaderGone:
      dup2(Gone[1], STDOUT_FILENO);
      break;
    case RunOptions::Output::AppendedToLog:
      dup2(open(Log.c_str(), O_WRONLY | O_APPEND), STDOUT_FILENO);
      break;
    }
    // The signals that a failed write raises, as a shell leaves them for a program it
    // starts, whatever the test runner does with them.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    dup2(fileno(ErrFile), STDERR_FILENO);
    close(Pipe[0]);
    close(Pipe[1]);
    close(ExecFailed[0]);
    // Limits set in the child survive execve and leave the test process as it was.
    if (Options.AddressSpace != 0) {
      const auto Room = static_cast<rlim_t>(Options.AddressSpace);
      const struct rlimit Limit = {Room, Room};
      setrlimit(RLIMIT_AS, &Limit);
    }
    if (Options.FileSize != 0) {
      const auto Room = static_cast<rlim_t>(Options.FileSize);
      const struct rlimit Limit = {Room, Room};
      setrlimit(RLIMIT_FSIZE, &Limit);
    }
    const uid_t Nobody = 65534;
    // The group goes first, since without root's user id the process could no longer change it.
    // When no drop is asked for, or the tests do not run as root, this is true without any change.
    const bool Dropped =
        !Options.Unprivileged || geteuid() != 0 || (setgid(Nobody) == 0 && setuid(Nobody) == 0);
    // Entering the folder after the drop tests access as the unprivileged user; a failure here is
    // reported as NotStarted too.
    if (Dropped && chdir(Dir.c_str()) == 0) {
      execve(ArgV[0], ArgV.data(), EnvP.data());
    }
    const char Failed = 1;
    (void)!write(ExecFailed[1], &Failed, 1);
    // Unlike exit, _exit runs no exit handlers and flushes no stdio buffers, both of which are
    // copies of the test process's own.
    _exit(127);
  }
  // The parent's write ends must go before it reads: a pipe reports its end only once no writer is
  // left, so the loop below would wait forever.
  close(Pipe[1]);
  close(ExecFailed[1]);
  if (Gone[1] >= 0) {
    close(Gone[1]);
  }
  if (Filler > 0) {
    // Long enough for the program to find no room and wait for it.
    const struct timespec Moment = {0, 200 * 1000 * 1000};
    nanosleep(&Moment, nullptr);
  }
  RunResult Result{"", -1, ""};
  char Buffer[4096];
  // Reads to the end before waitpid. A program that writes more than the pipe holds would
  // otherwise block while the parent waits for its exit.
  for (;;) {
    const ssize_t Got = read(Pipe[0], Buffer, sizeof Buffer);
    if (Got > 0) {
      Result.Out.append(Buffer, static_cast<std::size_t>(Got));
    } else if (Got == 0 || errno != EINTR) {
      break;
    }
  }
  close(Pipe[0]);
  // The filler was written first and so comes out first; it is checked and cut off, leaving what
  // the program wrote. Without filler both steps do nothing.
  if (Result.Out.compare(0, Filler, std::string(Filler, '.')) != 0) {
    throw std::runtime_error("the filler of the pipe came back changed");
  }
  Result.Out.erase(0, Filler);
  int Status = 0;
  waitpid(Child, &Status, 0);
  // An exit code of 0 to 255 stays as it is; an end by SIGKILL, signal 9, gives -9.
  Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -WTERMSIG(Status);
  char Failed = 0;
  // A byte arrives only if the child got past execve, and it replaces the 127 from _exit. After a
  // successful start the read meets the end of the pipe and returns 0.
  if (read(ExecFailed[0], &Failed, 1) == 1) {
    Result.ExitCode = NotStarted;
  }
  close(ExecFailed[0]);
  if (Options.Stdout == RunOptions::Output::AppendedToLog) {
    std::FILE *End = std::fopen(Log.c_str(), "rb");
    if (End == nullptr) {
      throw std::runtime_error("the log has gone");
    }
    std::string Whole;
    for (int C; (C = std::fgetc(End)) != EOF;) {
      Whole += static_cast<char>(C);
    }
    std::fclose(End);
    std::filesystem::remove(Log);
    if (Whole.compare(0, LogBytes, Logged) != 0) {
      throw std::runtime_error("what the log held came back changed");
    }
    // Standard output went to the log, so the result is what follows its first LogBytes bytes.
    Result.Out = Whole.substr(LogBytes);
  }
  // The child shared this file's offset, which its writes moved to the end.
  std::rewind(ErrFile);
  for (int C; (C = std::fgetc(ErrFile)) != EOF;) {
    Result.Err += static_cast<char>(C);
  }
  std::fclose(ErrFile);
  return Result;
}

// utimensat takes the access time first, then the modification time. A symbolic link is dated
// itself, not its target.
void SetMTime(const std::filesystem::path &Path, std::int64_t Time, std::int64_t Access) {
  const std::int64_t Read = Access == NoAccessTime ? Time : Access;
  const struct timespec Times[2] = {{static_cast<time_t>(Read), 0}, {static_cast<time_t>(Time), 0}};
  if (utimensat(AT_FDCWD, Path.c_str(), Times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("cannot set the time of " + Path.string());
  }
}

// The line end here is the line feed itself, so the text stays unchanged.
std::string Native(std::string_view Text) {
  return std::string(Text);
}

} // namespace duochk_test
