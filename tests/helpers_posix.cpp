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

extern char **environ;

namespace duochk_test {

RunResult RunProgram(const std::string &Program, const std::vector<std::string> &Args,
                     const std::filesystem::path &Dir, const RunLimits &Limits) {
  std::vector<std::string> Env;
  for (char **Var = environ; *Var != nullptr; ++Var) {
    if (std::string_view(*Var).substr(0, 3) != "TZ=") {
      Env.emplace_back(*Var);
    }
  }
  Env.emplace_back("TZ=UTC0");
  std::vector<char *> EnvP;
  for (std::string &Var : Env) {
    EnvP.push_back(Var.data());
  }
  EnvP.push_back(nullptr);

  std::vector<std::string> Words = {Program};
  Words.insert(Words.end(), Args.begin(), Args.end());
  std::vector<char *> ArgV;
  for (std::string &Word : Words) {
    ArgV.push_back(Word.data());
  }
  ArgV.push_back(nullptr);

  // The second pipe stays empty unless execve fails: it closes by itself on success.
  int Pipe[2];
  int ExecFailed[2];
  if (pipe(Pipe) != 0 || pipe2(ExecFailed, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::FILE *ErrFile = std::tmpfile();
  if (ErrFile == nullptr) {
    throw std::runtime_error("no temporary file");
  }
  const pid_t Child = fork();
  if (Child == 0) {
    const int Null = open("/dev/null", O_RDONLY);
    dup2(Null, STDIN_FILENO);
    dup2(Pipe[1], STDOUT_FILENO);
    dup2(fileno(ErrFile), STDERR_FILENO);
    close(Pipe[0]);
    close(Pipe[1]);
    close(ExecFailed[0]);
    if (Limits.AddressSpace != 0) {
      const struct rlimit Limit = {Limits.AddressSpace, Limits.AddressSpace};
      setrlimit(RLIMIT_AS, &Limit);
    }
    if (chdir(Dir.c_str()) == 0) {
      execve(ArgV[0], ArgV.data(), EnvP.data());
    }
    const char Failed = 1;
    (void)!write(ExecFailed[1], &Failed, 1);
    _exit(127);
  }
  close(Pipe[1]);
  close(ExecFailed[1]);
  RunResult Result{"", -1, ""};
  char Buffer[4096];
  for (;;) {
    const ssize_t Got = read(Pipe[0], Buffer, sizeof Buffer);
    if (Got > 0) {
      Result.Out.append(Buffer, static_cast<std::size_t>(Got));
    } else if (Got == 0 || errno != EINTR) {
      break;
    }
  }
  close(Pipe[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -WTERMSIG(Status);
  char Failed = 0;
  if (read(ExecFailed[0], &Failed, 1) == 1) {
    Result.ExitCode = NotStarted;
  }
  close(ExecFailed[0]);
  std::rewind(ErrFile);
  for (int C; (C = std::fgetc(ErrFile)) != EOF;) {
    Result.Err += static_cast<char>(C);
  }
  std::fclose(ErrFile);
  return Result;
}

void SetMTime(const std::filesystem::path &Path, std::int64_t Time) {
  const struct timespec Times[2] = {{static_cast<time_t>(Time), 0}, {static_cast<time_t>(Time), 0}};
  if (utimensat(AT_FDCWD, Path.c_str(), Times, 0) != 0) {
    throw std::runtime_error("cannot set the time of " + Path.string());
  }
}

std::string Native(std::string_view Text) {
  return std::string(Text);
}

} // namespace duochk_test
