// The platform layer on POSIX systems: stat(2) and localtime_r(3) for file facts, write(2)
// for output, and a terminal in non-canonical mode for the key press. It needs only the C
// library, so that the program links statically against a small one.
#include "platform.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

// The zone is read once, before the first conversion: localtime_r need not read TZ itself.
bool ZoneRead = false;

} // namespace

void StartUp(int & /*argc*/, char **& /*argv*/) {
  // A reader that goes away must not kill the run: a failed write leaves the exit code as
  // the answer. (It cannot fail: the signal and the action are valid.)
  (void)signal(SIGPIPE, SIG_IGN);
}

const char *PatternPart(const char *FileName) {
  return FileName;
}

bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time) {
  struct stat FileStat;
  if (stat(FileName, &FileStat) != 0) {
    return false;
  }
  if (!ZoneRead) {
    tzset();
    ZoneRead = true;
  }
  struct tm Local;
  const time_t MTime = FileStat.st_mtime;
  if (localtime_r(&MTime, &Local) == nullptr) {
    return false; // a time so far off that its year has no calendar date here
  }
  Size = static_cast<uint64_t>(FileStat.st_size);
  Time.tm_year = Local.tm_year;
  Time.tm_mon = Local.tm_mon;
  Time.tm_mday = Local.tm_mday;
  Time.tm_hour = Local.tm_hour;
  Time.tm_min = Local.tm_min;
  Time.tm_sec = Local.tm_sec;
  Time.tm_gmtoff = static_cast<int32_t>(Local.tm_gmtoff);
  Time.KnowsOffset = true;
  return true;
}

void *Allocate(size_t Bytes) {
  return malloc(Bytes);
}

bool Write(const char *Bytes, size_t Count) {
  while (Count > 0) {
    const ssize_t Done = write(STDOUT_FILENO, Bytes, Count);
    if (Done < 0 && errno == EINTR) {
      continue;
    }
    if (Done <= 0) {
      return false;
    }
    Bytes += Done;
    Count -= static_cast<size_t>(Done);
  }
  return true;
}

bool OutputIsTerminal() {
  return isatty(STDOUT_FILENO) != 0;
}

void ClearScreen(const char * /*Command*/) {
  // No shell is started for this: the terminal itself clears on the usual control sequence.
  static const char Clear[] = "\033[H\033[2J";
  const char *Term = getenv("TERM");
  if (OutputIsTerminal() && Term != nullptr && strcmp(Term, "dumb") != 0) {
    (void)Write(Clear, sizeof Clear - 1); // an uncleared screen changes no answer
  }
}

void Exit(int Code) {
  _exit(Code);
}

namespace {

// The terminal's modes while the key is awaited, kept where the signal handlers can reach
// them. The wait is the only time they are changed.
struct termios SavedModes;
struct termios WaitModes;

// Signals that end or stop the process while the terminal is in its waiting modes.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void OnEndingSignal(int Signal) {
  // The handler was reset to the default action on entry, so the signal raised again ends
  // the process as it would have without us, once the modes are back.
  tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
  (void)raise(Signal); // a valid signal: it cannot fail
}

extern "C" void OnStopSignal(int Signal) {
  // Stop with the shell's modes in place, and take up the wait again when continued.
  tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, Signal);
  struct sigaction Default = {};
  Default.sa_handler = SIG_DFL;
  sigaction(Signal, &Default, nullptr);
  sigprocmask(SIG_UNBLOCK, &Stop, nullptr);
  (void)raise(Signal); // a valid signal: it cannot fail
  tcsetattr(STDIN_FILENO, TCSANOW, &WaitModes);
  struct sigaction Again = {};
  Again.sa_handler = OnStopSignal;
  sigaction(Signal, &Again, nullptr);
}

/// Installs Handler for Signal unless the signal is ignored, as it is for a job started in
/// the background by a shell without job control.
void Catch(int Signal, void (*Handler)(int), int Flags) {
  struct sigaction Old = {};
  sigaction(Signal, nullptr, &Old);
  if (Old.sa_handler == SIG_IGN) {
    return;
  }
  struct sigaction New = {};
  New.sa_handler = Handler;
  New.sa_flags = Flags;
  sigemptyset(&New.sa_mask);
  sigaction(Signal, &New, nullptr);
}

/// Reads one byte, retrying when a signal interrupts the read; false at end of input or on
/// an error.
bool ReadByte(unsigned char &Byte) {
  for (;;) {
    const ssize_t Got = read(STDIN_FILENO, &Byte, 1);
    if (Got == 1) {
      return true;
    }
    if (Got == 0 || errno != EINTR) {
      return false;
    }
  }
}

} // namespace

void WaitKey() {
  unsigned char Key = 0;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &SavedModes) != 0) {
    ReadByte(Key);
    return;
  }

  // One byte at a time, no echo; Ctrl-C and the other signal keys keep working.
  WaitModes = SavedModes;
  WaitModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  WaitModes.c_cc[VMIN] = 1;
  WaitModes.c_cc[VTIME] = 0;
  for (const int Signal : EndingSignals) {
    Catch(Signal, OnEndingSignal, SA_RESETHAND);
  }
  Catch(SIGTSTP, OnStopSignal, SA_RESTART);
  tcsetattr(STDIN_FILENO, TCSANOW, &WaitModes);

  if (ReadByte(Key) && Key == 0x1b) {
    // A cursor or function key sends an escape sequence; its bytes may come a moment after
    // the first. Take them while they keep coming, so none reaches the shell's prompt.
    struct termios Drain = WaitModes;
    Drain.c_cc[VMIN] = 0;
    Drain.c_cc[VTIME] = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &Drain);
    for (int Left = 16; Left > 0 && ReadByte(Key); --Left) {
    }
  }
  // Discards whatever else the key sent that is still unread.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedModes);
}

} // namespace platform
