// The platform layer on POSIX systems: stat(2) and the zone's bytes for file facts, write(2)
// for output, and a terminal in non-canonical mode for the key press. It needs only the C
// library, so that the program links statically against a small one.
#include "calendar.h"
#include "platform.h"
#include "zone.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// A write that fails must not kill the run, whether its reader has gone (SIGPIPE) or a file
// would pass the size limit that `ulimit -f` sets (SIGXFSZ): the failed write makes the
// answer 1. Only a socket could refuse the first signal write by write, and nothing can
// refuse the second, so both are ignored before the first write; a run that writes nothing
// never asks.
bool WriteSignalsIgnored = false;

} // namespace

void StartUp(int & /*argc*/, char **& /*argv*/) {
  // SIGPIPE and SIGXFSZ are ignored by the first write, where they matter: a run makes no
  // system call here.
}

const char *PatternPart(const char *FileName) {
  return FileName;
}

namespace {

// The zone: a file's bytes or a rule string, read once and handed to the zone module
// (zone.h), which works out each moment's offset from UTC.

/// The folder that a zone name is looked up in, where the system's zone files are.
constexpr char ZoneFolder[] = "/usr/share/zoneinfo/";

/// The file that stands for the zone when TZ is not set.
constexpr char SystemZone[] = "/etc/localtime";

/// The largest zone file read: the system's own are a few kilobytes, and the reference tz
/// code reads none of more than some 33 KiB.
constexpr size_t MaxZoneBytes = size_t{64} * 1024;

/// What became of reading a zone file.
enum class ZoneRead {
  Read,     ///< its bytes are in memory
  Missing,  ///< there is no file of that name with bytes in it to read
  NoMemory, ///< there was no memory for its bytes
};

/// Reads the file at Path into memory of its own, never waiting on a FIFO. The memory is
/// mapped for it alone, one byte more than the largest file (a file that fills it is too
/// large), and takes pages only where it is written: among the program's data it would
/// spread the other variables over one more page in every run. One read takes the file: a
/// regular file gives all it has up to the room asked for, no signal handler can cut the
/// read short here, and what is not a regular file is no sound zone however it is read. The
/// file is closed before anything could start another program, so it needs no O_CLOEXEC.
ZoneRead ReadZoneFile(const char *Path, const unsigned char *&Bytes, size_t &Size) {
  const int File = open(Path, O_RDONLY | O_NONBLOCK);
  if (File < 0) {
    return ZoneRead::Missing;
  }
  void *const Block =
      mmap(nullptr, MaxZoneBytes + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ZoneRead Result = ZoneRead::NoMemory;
  if (Block != MAP_FAILED) {
    const ssize_t Got = read(File, Block, MaxZoneBytes + 1);
    Result = Got > 0 ? ZoneRead::Read : ZoneRead::Missing;
    Bytes = static_cast<const unsigned char *>(Block);
    Size = Got > 0 ? static_cast<size_t>(Got) : 0;
  }
  close(File);
  return Result;
}

/// Reads the zone that TZ (null when unset) names: the file it names, a path as it is or a
/// name in the zone folder, else the rule it writes. False when memory ran out; any other
/// zone that cannot be had is UTC.
bool ChooseZone(const char *Tz, zone::Zone &Zone) {
  const char *Name = Tz == nullptr ? SystemZone : (*Tz == ':' ? Tz + 1 : Tz);
  const size_t Length = strlen(Name);
  Zone = zone::Zone{};
  Zone.HasRule = true; // UTC, the rule of no offset, unless a sound zone is read
  if (Length == 0) {
    return true;
  }
  const unsigned char *Bytes = nullptr;
  size_t Size = 0;
  ZoneRead Read = ZoneRead::Missing;
  if (*Name == '/' || *Name == '.') {
    Read = ReadZoneFile(Name, Bytes, Size);
  } else if (Length <= NAME_MAX && strchr(Name, '.') == nullptr) {
    // A name is looked up only when it is short and cannot climb out of the folder.
    char Path[sizeof ZoneFolder + NAME_MAX];
    memcpy(Path, ZoneFolder, sizeof ZoneFolder - 1);
    memcpy(Path + sizeof ZoneFolder - 1, Name, Length);
    Path[sizeof ZoneFolder - 1 + Length] = '\0';
    Read = ReadZoneFile(Path, Bytes, Size);
  }
  if (Read == ZoneRead::NoMemory) {
    return false;
  }
  // A file that was read is the zone, sound or not (one too large is not); without one, TZ
  // may be a rule.
  zone::Zone Found;
  const bool Sound = Read == ZoneRead::Read
                         ? Size <= MaxZoneBytes && zone::ReadFile(Bytes, Size, Found)
                         : zone::ReadRule(Name, Length, Found);
  if (Sound) {
    Zone = Found;
  }
  return true;
}

/// The run's zone, read when the first time is broken down.
zone::Zone RunZone;
bool ZoneChosen = false;
/// True once there was no memory for the zone file's bytes.
bool ZoneMemoryRanOut = false;

/// Breaks Time down into the run's local date and time; false when its year does not fit,
/// or when there was no memory to read the zone.
bool BreakDown(int64_t Time, DateTime &Out) {
  if (!ZoneChosen) {
    if (!ChooseZone(getenv("TZ"), RunZone)) {
      ZoneMemoryRanOut = true;
      return false;
    }
    ZoneChosen = true;
  }
  // Beyond some 2,100 million years either way no year fits, whatever the offset; within
  // that, the offset cannot carry the sum out of range.
  constexpr int64_t Farthest = int64_t{INT_MAX} * 31622400;
  if (Time > Farthest || Time < -Farthest) {
    return false;
  }
  const int32_t Offset = zone::OffsetAt(RunZone, Time);
  const int64_t Local = Time + Offset;
  int64_t Days = Local / 86400;
  int64_t Seconds = Local % 86400;
  if (Seconds < 0) {
    Seconds += 86400;
    --Days;
  }
  const calendar::Date<int64_t> Date = calendar::CivilFromDays(Days);
  if (Date.Year - 1900 > INT_MAX || Date.Year - 1900 < INT_MIN) {
    return false;
  }
  Out.tm_year = static_cast<int>(Date.Year - 1900);
  Out.tm_mon = static_cast<int>(Date.Mon);
  Out.tm_mday = static_cast<int>(Date.Day);
  Out.tm_hour = static_cast<int>(Seconds / 3600);
  Out.tm_min = static_cast<int>(Seconds / 60 % 60);
  Out.tm_sec = static_cast<int>(Seconds % 60);
  Out.tm_gmtoff = Offset;
  Out.KnowsOffset = true;
  return true;
}

} // namespace

bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time) {
  struct stat FileStat;
  // A time so far off that its year has no calendar date here is not found.
  if (stat(FileName, &FileStat) != 0 || !BreakDown(FileStat.st_mtime, Time)) {
    return false;
  }
  Size = static_cast<uint64_t>(FileStat.st_size);
  return true;
}

void *Allocate(size_t Bytes) {
  return malloc(Bytes);
}

bool MemoryRanOut() {
  return ZoneMemoryRanOut;
}

bool Write(const char *Bytes, size_t Count) {
  if (!WriteSignalsIgnored) {
    (void)signal(SIGPIPE, SIG_IGN); // valid signals and actions: they cannot fail
    (void)signal(SIGXFSZ, SIG_IGN);
    WriteSignalsIgnored = true;
  }
  while (Count > 0) {
    const ssize_t Done = write(STDOUT_FILENO, Bytes, Count);
    if (Done > 0) {
      Bytes += Done;
      Count -= static_cast<size_t>(Done);
    } else if (Done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Whoever opened standard output made it non-blocking: wait until the reader has made
      // room. A reader that has gone makes the next write fail.
      struct pollfd Room = {STDOUT_FILENO, POLLOUT, 0};
      if (poll(&Room, 1, -1) < 0 && errno != EINTR) {
        return false;
      }
    } else if (Done == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool OutputIsTerminal() {
  return isatty(STDOUT_FILENO) != 0;
}

size_t CellsWritten(uint32_t /*Code*/, size_t Cells) {
  return Cells; // names are written byte for byte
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

bool NamesSomething(const char *Word) {
  struct stat FileStat;
  return lstat(Word, &FileStat) == 0;
}

namespace {

// The terminal's modes, kept where the signal handlers can reach them: the user's, and the
// two that the wait sets in turn, one key at a time and then, after an escape key, the rest
// of its sequence while bytes keep coming. The wait is the only time they are changed.
struct termios SavedModes;
struct termios KeyModes;
struct termios DrainModes;

// Which of the wait's modes are in force, for the handlers: none once the user's are back,
// so that a signal after the wait leaves the terminal alone.
enum : sig_atomic_t { NoWaitModes, KeyModesSet, DrainModesSet };
volatile sig_atomic_t ModesInForce = NoWaitModes;

/// The terminal's modes that Which names.
const struct termios &Modes(sig_atomic_t Which) {
  return Which == KeyModesSet ? KeyModes : Which == DrainModesSet ? DrainModes : SavedModes;
}

/// Puts the terminal in the modes Which names, with every signal held back meanwhile, so that
/// a handler finds the terminal in the modes that ModesInForce names.
void SetModes(sig_atomic_t Which, int When) {
  sigset_t All;
  sigset_t Before;
  sigfillset(&All);
  sigprocmask(SIG_BLOCK, &All, &Before);
  ModesInForce = Which;
  tcsetattr(STDIN_FILENO, When, &Modes(Which));
  sigprocmask(SIG_SETMASK, &Before, nullptr);
}

// The signals whose default action ends the process and that a handler can catch, besides
// the real-time ones: the terminal's own (INT, QUIT, HUP), those any process may send
// (TERM, USR1, USR2, ALRM), the ones for limits (XCPU, XFSZ, VTALRM, PROF), the faults
// (ILL, TRAP, ABRT, BUS, FPE, SEGV, SYS), PIPE and the system's others. PIPE and XFSZ are
// ignored by the time of the wait, since the page has been written, and stay so. KILL
// cannot be caught; the real-time signals that the C library keeps for itself cannot be
// either.
constexpr int EndingSignals[] = {
    SIGINT,    SIGQUIT, SIGHUP,  SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM,
    SIGPROF,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGSEGV, SIGSYS,  SIGPIPE,
#ifdef SIGPOLL
    SIGPOLL, // SIGIO on Linux
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

extern "C" void OnEndingSignal(int Signal) {
  // The handler was reset to the default action on entry, so the signal raised again ends
  // the process as it would have without us, once the modes are back. Every other signal
  // waits until then. A fault raised by the program itself comes again when the handler
  // returns, and ends it the same way.
  if (ModesInForce != NoWaitModes) {
    tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
  }
  (void)raise(Signal); // a valid signal: it cannot fail
}

extern "C" void OnStopSignal(int Signal) {
  // Stop with the shell's modes in place, and when continued take up the wait again in the
  // modes it had: for a key, or for the rest of an escape sequence. After the wait nothing
  // is changed. Nothing else runs meanwhile, so ModesInForce holds still.
  const sig_atomic_t Held = ModesInForce;
  if (Held != NoWaitModes) {
    tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
  }
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, Signal);
  struct sigaction Default = {};
  Default.sa_handler = SIG_DFL;
  sigaction(Signal, &Default, nullptr);
  sigprocmask(SIG_UNBLOCK, &Stop, nullptr);
  (void)raise(Signal); // a valid signal: it cannot fail
  if (Held != NoWaitModes) {
    tcsetattr(STDIN_FILENO, TCSANOW, &Modes(Held));
  }
  struct sigaction Again = {};
  Again.sa_handler = OnStopSignal;
  sigaction(Signal, &Again, nullptr);
}

/// Installs Handler for Signal unless the signal is ignored, as it is for a job started in
/// the background by a shell without job control. No other signal interrupts the handler.
void Catch(int Signal, void (*Handler)(int), int Flags) {
  struct sigaction Old = {};
  if (sigaction(Signal, nullptr, &Old) != 0 || Old.sa_handler == SIG_IGN) {
    return;
  }
  struct sigaction New = {};
  New.sa_handler = Handler;
  New.sa_flags = Flags;
  sigfillset(&New.sa_mask);
  sigaction(Signal, &New, nullptr);
}

/// Catches every signal that would end the process during the wait. They are caught only
/// for the wait, so that a run that compares files never pays for them.
void CatchEndingSignals() {
  for (const int Signal : EndingSignals) {
    Catch(Signal, OnEndingSignal, SA_RESETHAND);
  }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; ++Signal) {
    Catch(Signal, OnEndingSignal, SA_RESETHAND);
  }
#endif
  Catch(SIGTSTP, OnStopSignal, SA_RESTART);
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
  KeyModes = SavedModes;
  KeyModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  KeyModes.c_cc[VMIN] = 1;
  KeyModes.c_cc[VTIME] = 0;
  // A cursor or function key sends an escape sequence; its bytes may come a moment after
  // the first. They are taken while they keep coming, each within a tenth of a second, so
  // that none reaches the shell's prompt.
  DrainModes = KeyModes;
  DrainModes.c_cc[VMIN] = 0;
  DrainModes.c_cc[VTIME] = 1;
  CatchEndingSignals();
  SetModes(KeyModesSet, TCSANOW);

  if (ReadByte(Key) && Key == 0x1b) {
    SetModes(DrainModesSet, TCSANOW);
    for (int Left = 16; Left > 0 && ReadByte(Key); --Left) {
    }
  }
  // Discards whatever else the key sent that is still unread.
  SetModes(NoWaitModes, TCSAFLUSH);
}

} // namespace platform
