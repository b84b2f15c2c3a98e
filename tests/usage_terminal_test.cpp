// The usage page on a real (pseudo-)terminal: the screen is cleared, the page shown, the
// program waits for one key without echoing it, and the terminal's modes are as before on
// every way out.
#include "fixture.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

bool SameModes(const termios &A, const termios &B) {
  return A.c_iflag == B.c_iflag && A.c_oflag == B.c_oflag && A.c_cflag == B.c_cflag &&
         A.c_lflag == B.c_lflag && std::memcmp(A.c_cc, B.c_cc, sizeof A.c_cc) == 0;
}

/// The program started on a terminal of its own, with no arguments: the usage page.
/// The test keeps the terminal's far end (Slave) open to read its modes and its unread input.
class UsageOnTerminal : public testing::Test {
protected:
  void SetUp() override {
    OpenTerminal();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    Child = fork();
    if (Child == 0) {
      setsid();
      ioctl(Slave, TIOCSCTTY, 0);
      close(Master);
      ExecOnTerminal();
    }
    ASSERT_GT(Child, 0);
  }

  /// An 80 by 25 terminal, and its modes before the program runs. A system without
  /// pseudo-terminals (a build chroot without /dev/pts) skips the test.
  void OpenTerminal() {
    const winsize Size = {25, 80, 0, 0};
    if (openpty(&Master, &Slave, nullptr, nullptr, &Size) != 0) {
      GTEST_SKIP() << "no pseudo-terminal here: " << std::strerror(errno);
    }
    ASSERT_EQ(tcgetattr(Slave, &Before), 0);
  }

  /// In a child process: becomes the program run with Args, with the terminal as its stdin,
  /// stdout and stderr, and no core file when a signal ends it.
  [[noreturn]] void ExecOnTerminal(const std::vector<std::string> &Args = {}) {
    dup2(Slave, STDIN_FILENO);
    dup2(Slave, STDOUT_FILENO);
    dup2(Slave, STDERR_FILENO);
    const rlimit NoCore = {0, 0};
    setrlimit(RLIMIT_CORE, &NoCore);
    // Every signal as a shell would leave it for a program it starts in the foreground,
    // whatever the test runner does with them.
    for (int Signal = 1; Signal < NSIG; ++Signal) {
      signal(Signal, SIG_DFL);
    }
    sigset_t None;
    sigemptyset(&None);
    sigprocmask(SIG_SETMASK, &None, nullptr);
    setenv("TERM", "xterm", 1);
    setenv("TZ", "UTC0", 1);
    std::vector<char *> ArgV = {const_cast<char *>("duochk")};
    for (const std::string &Arg : Args) {
      ArgV.push_back(const_cast<char *>(Arg.c_str()));
    }
    ArgV.push_back(nullptr);
    execv(DUOCHK_EXE, ArgV.data());
    _exit(127);
  }

  void TearDown() override {
    if (Child > 0 && !Ended) {
      kill(Child, SIGKILL);
      waitpid(Child, nullptr, 0);
    }
    close(Master);
    close(Slave);
  }

  /// Reads what the program wrote until Text has appeared or a few seconds have passed.
  bool ReadUntil(const std::string &Text) {
    const auto Deadline = std::chrono::steady_clock::now() + 5s;
    while (Screen.find(Text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > Deadline) {
        return false;
      }
      ReadSome(100);
    }
    return true;
  }

  /// Reads what is there within Millis milliseconds; false when nothing came.
  bool ReadSome(int Millis) {
    pollfd Ready = {Master, POLLIN, 0};
    if (poll(&Ready, 1, Millis) <= 0) {
      return false;
    }
    char Buffer[4096];
    const ssize_t Got = read(Master, Buffer, sizeof Buffer);
    if (Got <= 0) {
      return false;
    }
    Screen.append(Buffer, static_cast<std::size_t>(Got));
    return true;
  }

  /// Waits for the program to end; its wait status, or -1 when it is still running.
  int WaitEnd(std::chrono::milliseconds Within) {
    const auto Deadline = std::chrono::steady_clock::now() + Within;
    int Status = 0;
    do {
      if (waitpid(Child, &Status, WNOHANG) == Child) {
        Ended = true;
        return Status;
      }
      std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < Deadline);
    return -1;
  }

  void Type(const std::string &Keys) {
    ASSERT_EQ(write(Master, Keys.data(), Keys.size()), static_cast<ssize_t>(Keys.size()));
  }

  /// Bytes typed that nobody has read yet: what the shell would find at its prompt.
  int UnreadInput() {
    int Count = -1;
    ioctl(Slave, FIONREAD, &Count);
    return Count;
  }

  /// Shows the page and checks that the program is waiting for a key in its waiting modes.
  void ExpectWaiting() {
    ASSERT_TRUE(ReadUntil("Press any key to exit.\r\n")) << Screen;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(WaitEnd(0ms), -1) << "the program did not wait for a key";
    termios During;
    ASSERT_EQ(tcgetattr(Slave, &During), 0);
    EXPECT_EQ(During.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(During.c_lflag & ISIG, 0u) << "the break keys must keep working";
  }

  void ExpectModesRestored() {
    termios After;
    ASSERT_EQ(tcgetattr(Slave, &After), 0);
    EXPECT_TRUE(SameModes(Before, After));
  }

  int Master = -1;
  int Slave = -1;
  pid_t Child = -1;
  bool Ended = false;
  termios Before{};
  std::string Screen;
};

std::string PageOnTerminal() {
  // The screen cleared, then the page, each line feed made a carriage return and a line feed
  // by the terminal.
  std::string Page = "\033[H\033[2J";
  for (const char C : duochk_test::UsagePageText()) {
    Page += (C == '\n') ? std::string("\r\n") : std::string(1, C);
  }
  return Page;
}

using duochk_test::RunCase;
using duochk_test::RunOptions;

/// The usage page's run on a terminal, with Keys typed while it waits and Later a moment
/// after, as the rest of a key over a slow line.
RunCase Typing(const char *Name, const char *Keys, const char *Later, int ExitCode) {
  RunOptions Options;
  Options.Keys = Keys;
  Options.Later = Later;
  return {Name, {}, PageOnTerminal(), ExitCode, Options};
}

/// The usage page's run on a terminal, sent Signal while it waits.
RunCase Sending(const char *Name, int Signal) {
  RunOptions Options;
  Options.Signal = Signal;
  return {Name, {}, PageOnTerminal(), -Signal, Options};
}

/// True when the program runs under a processor emulator (a Linux program for another
/// processor, tested under qemu-user).
constexpr bool UnderEmulator = DUOCHK_EMULATED;

/// A row's run on the terminal: the page shown, the row's keys typed or its signal sent.
class DuringWait : public UsageOnTerminal, public testing::WithParamInterface<RunCase> {
protected:
  /// Shows the page, types the keys or sends the signal, and waits for the end; the wait
  /// status.
  int Interrupt() {
    const RunOptions &Options = GetParam().Options;
    ExpectWaiting();
    if (Options.Signal != 0) {
      kill(Child, Options.Signal);
    }
    if (!Options.Keys.empty()) {
      Type(Options.Keys);
    }
    if (!Options.Later.empty()) {
      std::this_thread::sleep_for(20ms);
      Type(Options.Later);
    }
    const int Status = WaitEnd(5s);
    while (ReadSome(50)) {
    }
    // The emulator reports a signal that dumps core on the terminal it shares with the
    // program, after the program's own output: that line is not the program's.
    const std::string::size_type Report = Screen.rfind("qemu: uncaught target signal");
    if (UnderEmulator && Report != std::string::npos) {
      Screen.erase(Report);
    }
    EXPECT_EQ(Screen, GetParam().Out) << "nothing typed may be echoed";
    return Status;
  }
};

class KeyDuringWait : public DuringWait {};

TEST_P(KeyDuringWait, EndsUnechoedAndLeavesNothingForTheShell) {
  const int Status = Interrupt();
  ASSERT_TRUE(WIFEXITED(Status)) << Status;
  EXPECT_EQ(WEXITSTATUS(Status), GetParam().ExitCode);
  ExpectModesRestored();
  EXPECT_EQ(UnreadInput(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDuringWait,
                         testing::Values(Typing("letter", "x", "", 0), Typing("enter", "\r", "", 0),
                                         Typing("cursor_up", "\033[A", "", 0),
                                         Typing("cursor_down_split", "\033", "[B", 0),
                                         Typing("function_key", "\033[15~", "", 0),
                                         Typing("two_byte_letter", "\xc3\xa9", "", 0)),
                         duochk_test::CaseName);

class BreakDuringWait : public DuringWait {};

TEST_P(BreakDuringWait, EndsBySignalWithModesRestored) {
  // qemu-user takes the last real-time signals for itself and delivers them to no program it
  // runs: the last two in qemu 7 (Debian 12), the last four in qemu 10 (Debian 13).
  const int Signal = GetParam().Options.Signal;
  if (UnderEmulator && Signal >= SIGRTMAX - 3) {
    GTEST_SKIP() << "the emulator keeps signal " << Signal << " for itself";
  }
  const int Status = Interrupt();
  ASSERT_TRUE(WIFSIGNALED(Status)) << Status;
  EXPECT_EQ(-WTERMSIG(Status), GetParam().ExitCode);
  ExpectModesRestored();
}

/// Every signal whose default action ends the process and that a program can catch: from the
/// terminal's keys, sent by another process, or as the kernel sends them for a limit or a
/// fault. SIGPIPE and SIGXFSZ are left out: by the wait the program ignores them, since a
/// failed write must not end it, and goes on waiting (WriteSignalsDuringWait).
std::vector<RunCase> EndingSignalRows() {
  std::vector<RunCase> Rows = {
      Typing("ctrl_c", "\003", "", -SIGINT),
      Typing("ctrl_backslash", "\034", "", -SIGQUIT),
      Sending("term", SIGTERM),
      Sending("hangup", SIGHUP),
      Sending("usr1", SIGUSR1),
      Sending("usr2", SIGUSR2),
      Sending("alarm", SIGALRM),
      Sending("cpu_limit", SIGXCPU),
      Sending("virtual_timer", SIGVTALRM),
      Sending("profiling_timer", SIGPROF),
      Sending("power_failure", SIGPWR),
      Sending("bad_system_call", SIGSYS),
      Sending("trap", SIGTRAP),
      Sending("abort", SIGABRT),
      Sending("bus_error", SIGBUS),
      Sending("floating_point", SIGFPE),
      Sending("illegal_instruction", SIGILL),
      Sending("segmentation_fault", SIGSEGV),
      Sending("stack_fault", SIGSTKFLT),
      Sending("poll", SIGPOLL),
  };
  // The real-time signals from 35 on: the ones below are kept by the C library for itself
  // (musl keeps 32 to 34), where no handler of the program can reach them.
  for (int Signal = 35; Signal <= SIGRTMAX; ++Signal) {
    Rows.push_back(Sending("", Signal));
    Rows.back().Name = "real_time_" + std::to_string(Signal);
  }
  return Rows;
}

INSTANTIATE_TEST_SUITE_P(Signals, BreakDuringWait, testing::ValuesIn(EndingSignalRows()),
                         duochk_test::CaseName);

// The signals that a failed write raises were ignored for the page's output, and stay so:
// the program goes on waiting, and a key ends it as usual.
TEST_F(UsageOnTerminal, WriteSignalsDuringWaitAreIgnored) {
  ExpectWaiting();
  kill(Child, SIGPIPE);
  kill(Child, SIGXFSZ);
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(WaitEnd(0ms), -1) << "a write's signal ended the wait";
  Type("x");
  const int Status = WaitEnd(5s);
  ASSERT_TRUE(WIFEXITED(Status)) << Status;
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  ExpectModesRestored();
}

/// As UsageOnTerminal, but the program runs as a job of a small stand-in for a shell with job
/// control: the shell leads the session and starts the program in a group of its own, in the
/// foreground so that Ctrl-Z can stop it, or in the background as `duochk &` does. The shell
/// tells the program's pid and each stop through a pipe and ends as the program ends. A shell
/// that takes orders waits for one after each stop (Order).
class UsageUnderJobControl : public UsageOnTerminal {
protected:
  void SetUp() override {
    StartJob();
  }

  void TearDown() override {
    EndJob();
  }

  enum class Start { Foreground, ForegroundTakingOrders, Background };

  /// A terminal, the shell and the program, afresh.
  void StartJob(Start How = Start::Foreground) {
    OpenTerminal();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    int Report[2];
    int Orders[2];
    ASSERT_EQ(pipe(Report), 0);
    ASSERT_EQ(pipe(Orders), 0);
    Child = fork();
    if (Child == 0) {
      setsid();
      ioctl(Slave, TIOCSCTTY, 0);
      close(Master);
      close(Report[0]);
      close(Orders[1]);
      signal(SIGTTOU, SIG_IGN);
      const pid_t Job = fork();
      if (Job == 0) {
        setpgid(0, 0);
        if (How != Start::Background) {
          tcsetpgrp(Slave, getpid());
        }
        signal(SIGTTOU, SIG_DFL);
        close(Orders[0]);
        ExecOnTerminal();
      }
      setpgid(Job, Job);
      (void)!write(Report[1], &Job, sizeof Job);
      int Status = 0;
      while (waitpid(Job, &Status, WUNTRACED) == Job && WIFSTOPPED(Status)) {
        (void)!write(Report[1], "S", 1);
        char What = 0;
        if (How != Start::Foreground && read(Orders[0], &What, 1) == 1) {
          Obey(What, Job);
        }
      }
      _exit(WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status));
    }
    ASSERT_GT(Child, 0);
    close(Report[1]);
    close(Orders[0]);
    Reports = Report[0];
    OrdersToShell = Orders[1];
    ASSERT_EQ(read(Reports, &Job, sizeof Job), static_cast<ssize_t>(sizeof Job));
  }

  /// In the shell: does what `fg` ('f'), `bg` ('b') or `kill %1` ('k') does to the stopped
  /// Job.
  void Obey(char What, pid_t Job) {
    if (What == 'f') {
      tcsetpgrp(Slave, Job);
    } else if (What == 'b') {
      tcsetpgrp(Slave, getpgrp());
    } else if (What == 'k') {
      tcsetpgrp(Slave, getpgrp());
      kill(-Job, SIGTERM);
    }
    kill(-Job, SIGCONT);
  }

  /// Has the shell do to the stopped program what Obey says of What.
  void Order(char What) {
    ASSERT_EQ(write(OrdersToShell, &What, 1), 1);
  }

  /// Ends the program and the shell, if they have not ended, and closes the terminal.
  void EndJob() {
    if (Job > 0) {
      kill(Job, SIGKILL);
    }
    close(Reports);
    close(OrdersToShell);
    UsageOnTerminal::TearDown();
    Job = Child = -1;
    Reports = Master = Slave = -1;
    Ended = false;
    Screen.clear();
  }

  /// Waits until the terminal's modes are the ones that Wanted accepts; false when a few
  /// seconds pass first or the program ends. Other is then the last moment at which the
  /// modes were still others.
  template <typename Accept>
  bool AwaitModes(Accept Wanted, std::chrono::steady_clock::time_point &Other) {
    const auto Deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      const auto Now = std::chrono::steady_clock::now();
      termios Modes;
      if (tcgetattr(Slave, &Modes) != 0 || Now > Deadline || WaitEnd(0ms) != -1) {
        return false;
      }
      if (Wanted(Modes)) {
        return true;
      }
      Other = Now;
    }
  }

  /// True when the shell saw the program stop within a few seconds.
  bool Stopped() {
    pollfd Ready = {Reports, POLLIN, 0};
    char Stop = 0;
    return poll(&Ready, 1, 5000) == 1 && read(Reports, &Stop, 1) == 1 && Stop == 'S';
  }

  /// Brings a page stopped in the background to the foreground (`fg`), where it must wait for
  /// a key in the wait's modes, and ends it with one: exit status 0, the modes as they were.
  void BringBackAndEndWithAKey();

  pid_t Job = -1;
  int Reports = -1;
  int OrdersToShell = -1;
};

// Ctrl-Z stops the program with the shell's modes in place; continued, it waits again.
TEST_F(UsageUnderJobControl, SuspendedWaitGivesTheTerminalBack) {
  ExpectWaiting();
  Type("\032");
  ASSERT_TRUE(Stopped()) << "Ctrl-Z did not stop the program";
  ExpectModesRestored();

  kill(Job, SIGCONT);
  std::this_thread::sleep_for(200ms);
  termios During;
  ASSERT_EQ(tcgetattr(Slave, &During), 0);
  EXPECT_EQ(During.c_lflag & (ICANON | ECHO), 0u) << "the wait's modes are back";
  Type("x");
  const int Status = WaitEnd(5s);
  ASSERT_TRUE(WIFEXITED(Status)) << Status;
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  ExpectModesRestored();
  EXPECT_EQ(UnreadInput(), 0);
}

/// The modes of the wait for a key, and those of the tenth of a second after an escape key in
/// which the rest of its sequence is taken.
bool KeyModes(const termios &Modes) {
  return (Modes.c_lflag & (ICANON | ECHO)) == 0 && Modes.c_cc[VMIN] == 1;
}
bool DrainModes(const termios &Modes) {
  return (Modes.c_lflag & (ICANON | ECHO)) == 0 && Modes.c_cc[VMIN] == 0 && Modes.c_cc[VTIME] == 1;
}

void UsageUnderJobControl::BringBackAndEndWithAKey() {
  Order('f');
  auto Other = std::chrono::steady_clock::now();
  ASSERT_TRUE(AwaitModes(KeyModes, Other)) << "in the foreground the page did not wait";
  Type("x");
  const int Status = WaitEnd(5s);
  ASSERT_TRUE(WIFEXITED(Status)) << Status;
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  ExpectModesRestored();
}

// A page started in the background (`duochk &`) is shown, but stopped before it sets the
// terminal's modes, which stay the foreground's; brought to the foreground, it waits for its
// key.
TEST_F(UsageUnderJobControl, PageInTheBackgroundWaitsForTheForeground) {
  EndJob();
  StartJob(Start::Background);
  ASSERT_TRUE(ReadUntil("Press any key to exit.\r\n")) << Screen;
  ASSERT_TRUE(Stopped()) << "the page in the background was not stopped";
  std::this_thread::sleep_for(200ms);
  ExpectModesRestored();

  ASSERT_NO_FATAL_FAILURE(BringBackAndEndWithAKey());
  EXPECT_EQ(UnreadInput(), 0);
  while (ReadSome(50)) {
  }
  EXPECT_EQ(Screen, PageOnTerminal()) << "nothing typed may be echoed";
}

// Ctrl-Z, then `bg`: continued in the background, the page stops again before it sets the
// wait's modes, and takes up the wait when brought back.
TEST_F(UsageUnderJobControl, ContinuedInTheBackgroundItStopsUntilBroughtBack) {
  EndJob();
  StartJob(Start::ForegroundTakingOrders);
  ExpectWaiting();
  Type("\032");
  ASSERT_TRUE(Stopped()) << "Ctrl-Z did not stop the program";
  ExpectModesRestored();

  Order('b');
  ASSERT_TRUE(Stopped()) << "continued in the background, the page was not stopped";
  std::this_thread::sleep_for(200ms);
  ExpectModesRestored();

  ASSERT_NO_FATAL_FAILURE(BringBackAndEndWithAKey());
}

// `kill %1` on a page stopped in the background ends it, and leaves alone the modes that the
// foreground has set meanwhile (a shell's line editor, say).
TEST_F(UsageUnderJobControl, PageEndedInTheBackgroundLeavesTheForegroundsModes) {
  EndJob();
  StartJob(Start::Background);
  ASSERT_TRUE(ReadUntil("Press any key to exit.\r\n")) << Screen;
  ASSERT_TRUE(Stopped()) << "the page in the background was not stopped";
  termios Editing = Before;
  Editing.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  ASSERT_EQ(tcsetattr(Slave, TCSANOW, &Editing), 0);

  Order('k');
  const int Status = WaitEnd(5s);
  ASSERT_TRUE(WIFEXITED(Status)) << "the page still waits";
  EXPECT_EQ(WEXITSTATUS(Status), 128 + SIGTERM) << "the page did not end by SIGTERM";
  termios After;
  ASSERT_EQ(tcgetattr(Slave, &After), 0);
  EXPECT_TRUE(SameModes(Editing, After)) << "the page in the background set the modes";
}

// A stop that comes just after the key, while the program puts the user's modes back and
// ends, must leave those modes: nothing may set the wait's modes again when it is continued.
// The stop follows the key after a delay that tracks the end of the run: longer after each
// run that it stopped, shorter after each that had ended first, so that the stops of most
// runs come in the last microseconds of the run, whatever the machine's speed.
TEST_F(UsageUnderJobControl, StopJustAfterTheKeyLeavesTheUsersModes) {
  int Stops = 0;
  int Broken = 0;
  std::chrono::microseconds Delay = 0us;
  std::chrono::microseconds Step = 8us;
  for (int Run = 0; Run < 100; ++Run) {
    if (Run > 0) {
      EndJob();
      StartJob();
    }
    auto Other = std::chrono::steady_clock::now();
    ASSERT_TRUE(AwaitModes(KeyModes, Other)) << "the program did not wait for a key";
    Type("x");
    const auto Typed = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - Typed < Delay) {
    }
    kill(Job, SIGTSTP); // as Ctrl-Z sends it
    if (Stopped()) {
      // Stopped, the program leaves the user's modes in place, wherever it was.
      termios During;
      ASSERT_EQ(tcgetattr(Slave, &During), 0);
      Broken += SameModes(Before, During) ? 0 : 1;
      ++Stops;
      kill(Job, SIGCONT);
      Delay += Step;
    } else {
      Step = 2us;
      Delay = Delay > Step ? Delay - Step : 0us;
    }
    const int Status = WaitEnd(5s);
    ASSERT_TRUE(WIFEXITED(Status)) << Status;
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    termios After;
    ASSERT_EQ(tcgetattr(Slave, &After), 0);
    Broken += SameModes(Before, After) ? 0 : 1;
  }
  EXPECT_EQ(Broken, 0) << "times the wait's modes were left, in " << Stops << " stopped runs";
}

// Ctrl-Z in the tenth of a second after an escape key, while the rest of its sequence is
// taken: continued, the program takes it up again with the same tenth of a second, and ends
// by itself when no more bytes come, with no further key. A stop that could have come after
// that tenth (a busy machine) proves nothing, and the run is tried again.
TEST_F(UsageUnderJobControl, StopDuringAnEscapeSequenceResumesTakingIt) {
  for (int Try = 0; Try < 10; ++Try) {
    if (Try > 0) {
      EndJob();
      StartJob();
    }
    auto Other = std::chrono::steady_clock::now();
    ASSERT_TRUE(AwaitModes(KeyModes, Other)) << "the program did not wait for a key";
    Type("\033[");
    ASSERT_TRUE(AwaitModes(DrainModes, Other)) << "an escape key did not start a sequence";
    kill(Job, SIGTSTP); // as Ctrl-Z sends it
    if (std::chrono::steady_clock::now() - Other >= 90ms) {
      continue;
    }
    ASSERT_TRUE(Stopped()) << "SIGTSTP did not stop the program";
    ExpectModesRestored();

    kill(Job, SIGCONT);
    const auto Continued = std::chrono::steady_clock::now();
    const int Status = WaitEnd(5s);
    const auto Taken = std::chrono::steady_clock::now() - Continued;
    ASSERT_TRUE(WIFEXITED(Status)) << "the program still waits for the rest of a key";
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    EXPECT_GE(Taken, 80ms) << "the program did not wait a tenth of a second for more bytes";
    ExpectModesRestored();
    EXPECT_EQ(UnreadInput(), 0);
    while (ReadSome(50)) {
    }
    EXPECT_EQ(Screen, PageOnTerminal()) << "nothing typed may be echoed";
    return;
  }
  GTEST_SKIP() << "the machine was too busy to stop the program within a tenth of a second";
}

/// The program run with two names on a terminal of its own.
class LinesOnTerminal : public UsageOnTerminal {
protected:
  void SetUp() override {
    OpenTerminal();
  }

  void Start(const std::vector<std::string> &Args) {
    Child = fork();
    if (Child == 0) {
      setsid();
      ioctl(Slave, TIOCSCTTY, 0);
      close(Master);
      ExecOnTerminal(Args);
    }
    ASSERT_GT(Child, 0);
  }
};

// A name can hold any byte but a NUL; on a terminal none of them may act on the screen, and
// the columns still count characters.
TEST_F(LinesOnTerminal, ControlCharactersOfNamesShowAsQuestionMarks) {
  Start({"\033]0;title\a", "a\rb\xc2\x9b"});
  ASSERT_TRUE(ReadUntil("Return Code: 1\r\n")) << Screen;
  const int Status = WaitEnd(5s);
  ASSERT_TRUE(WIFEXITED(Status)) << Status;
  EXPECT_EQ(WEXITSTATUS(Status), 1);
  while (ReadSome(50)) {
  }
  EXPECT_EQ(Screen, "?]0;TITLE?          File not found.\r\n"
                    "A?B?                File not found.\r\n"
                    "Return Code: 1\r\n");
}

/// Rows of names on the terminal, none of which may act on it: each shows as its row says.
class NamesOnTerminal : public LinesOnTerminal, public testing::WithParamInterface<RunCase> {};

TEST_P(NamesOnTerminal, ShowWithoutActingOnTheScreen) {
  Start(GetParam().Args);
  ASSERT_TRUE(ReadUntil("Return Code: 1\r\n")) << Screen;
  const int Status = WaitEnd(5s);
  ASSERT_TRUE(WIFEXITED(Status)) << Status;
  EXPECT_EQ(WEXITSTATUS(Status), GetParam().ExitCode);
  while (ReadSome(50)) {
  }
  EXPECT_EQ(Screen, GetParam().Out);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamesOnTerminal,
    testing::Values(
        // U+202E turns what follows around: "txt.exe" would read "exe.txt".
        RunCase{"right_to_left_override",
                {"\xe2\x80\xaetxt.exe", "b"},
                "?TXT.EXE          File not found.\r\n"
                "B                 File not found.\r\n"
                "Return Code: 1\r\n",
                1},
        RunCase{"every_bidirectional_formatting_character",
                {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad"
                 "\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
                 "b"},
                "????????????          File not found.\r\n"
                "B                     File not found.\r\n"
                "Return Code: 1\r\n",
                1},
        RunCase{"line_and_paragraph_separators",
                {"a\xe2\x80\xa8"
                 "b\xe2\x80\xa9"
                 "c",
                 "b"},
                "A?B?C          File not found.\r\n"
                "B              File not found.\r\n"
                "Return Code: 1\r\n",
                1},
        // 0x9B is CSI where a terminal honours 8-bit controls.
        RunCase{"lone_csi_byte",
                {"\x9b"
                 "31mred",
                 "b"},
                "?31MRED          File not found.\r\n"
                "B                File not found.\r\n"
                "Return Code: 1\r\n",
                1},
        RunCase{"lone_bytes_of_the_c1_range_only",
                {"\x80x\x9f\xa0\xff", "b"},
                "?X?\xa0\xff          File not found.\r\n"
                "B              File not found.\r\n"
                "Return Code: 1\r\n",
                1},
        // Continuation bytes from 0x80 to 0x9F inside well-formed characters stay.
        RunCase{"well_formed_characters_stay",
                {"e\xcc\x81\xe4\xb8\x80", "b"},
                "E\xcc\x81\xe4\xb8\x80          File not found.\r\n"
                "B            File not found.\r\n"
                "Return Code: 1\r\n",
                1}),
    duochk_test::CaseName);

} // namespace
