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
#include <sys/resource.h>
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

// The zone: a file's bytes, read by a lookup whose time the last reading does not cover, or a
// rule string, read once, handed to the zone module (zone.h), which works out each moment's
// offset from UTC.

/// The folder that a zone name is looked up in, where the system's zone files are.
constexpr char ZoneFolder[] = "/usr/share/zoneinfo/";

/// The file that stands for the zone when TZ is not set.
constexpr char SystemZone[] = "/etc/localtime";

/// The largest zone file read: the system's own are a few kilobytes, and the reference tz
/// code reads none of more than some 33 KiB.
constexpr size_t MaxZoneBytes = size_t{64} * 1024;

/// What became of reading a zone file.
enum class ZoneRead {
  Read,       ///< it is open, or its bytes are in memory
  Missing,    ///< there is no such zone: no file of that name with bytes in it to read
  NoMemory,   ///< there was no memory, or no descriptor, to read it with
  Unreadable, ///< it is there, but the system would not let it be read
};

/// What a failed open or read of a zone file, with Error in errno, says of the zone. Only
/// an answer about the file itself means that there is none; every refusal of the system
/// leaves it unknown, and a zone that is unknown must not pass for UTC. A file that may not
/// be read is there all the same, so that is a refusal too.
ZoneRead FailedZoneRead(int Error) {
  if (Error == EWOULDBLOCK) { // EAGAIN by another name, on some systems
    return ZoneRead::Missing;
  }
  switch (Error) {
  case ENOENT:       // nothing of that name
  case ENOTDIR:      // a name on the way is no folder
  case ENAMETOOLONG: // a name no file can have
  case ELOOP:        // links that lead round in a circle, never to a file
  case EISDIR:       // a folder
  case ENXIO:        // a device with nothing behind it
  case ENODEV:
  case EAGAIN:    // a FIFO or a terminal, with nothing to read yet
  case ESPIPE:    // a FIFO or a terminal: read from no place in it
  case EOVERFLOW: // far larger than a zone file can be
  case EFBIG:
    return ZoneRead::Missing;
  case EMFILE: // no descriptor left for the run, or for the system
  case ENFILE:
  case ENOMEM:
    return ZoneRead::NoMemory;
  default: // permission denied, an I/O error, or anything else the system says
    return ZoneRead::Unreadable;
  }
}

/// The run's zone: RunZone, UTC or the rule that TZ writes, unless ZoneFile is the zone file
/// that TZ names, open from the first lookup to the end of the run. A lookup reads that file
/// into a buffer of its own on the stack (OffsetInFile): memory mapped for it, or kept in the
/// program's data, costs a run more than reading it again. What the reading found around its
/// moment is kept (Kept, with the file's rule in KeptRule), so that a second file of a time
/// in the same stretch, as a copy and its original mostly are, needs no second reading. Until
/// the first reading, Kept's stretch is empty.
zone::Zone RunZone;
bool ZoneChosen = false;
zone::Holding Kept;
zone::Zone KeptRule;
int ZoneFile = -1;
/// TZ's value, without its ":", for the rule it may write when its file is no zone.
const char *ZoneName = nullptr;
size_t ZoneNameLength = 0;
/// What the system refused the zone's reading, if anything.
Refusal ZoneRefusal = Refusal::None;

/// Opens the file at Path, never waiting on a FIFO. A signal that interrupts the call before
/// it has done anything (one whose handler a library installed) has it made again.
ZoneRead OpenZoneFile(const char *Path) {
  do {
    ZoneFile = open(Path, O_RDONLY | O_NONBLOCK);
  } while (ZoneFile < 0 && errno == EINTR);
  return ZoneFile < 0 ? FailedZoneRead(errno) : ZoneRead::Read;
}

/// The least limit on the stack under which a lookup puts a zone file's buffer on it: the
/// buffer and the frames below it take some 70 KiB, and the arguments and the environment at
/// most a quarter of the limit, or 128 KiB where that is more.
constexpr rlim_t LeastStackForZone = rlim_t{256} * 1024;

/// True when the stack may grow by a zone file's buffer without running into its limit.
bool StackHoldsZoneFile() {
  struct rlimit Stack;
  return getrlimit(RLIMIT_STACK, &Stack) == 0 &&
         (Stack.rlim_cur == RLIM_INFINITY || Stack.rlim_cur >= LeastStackForZone);
}

/// Finds the zone that TZ (null when unset) names: the file it names, a path as it is or a
/// name in the zone folder, opened in ZoneFile; without one, the rule it writes, or UTC.
Refusal ChooseZone(const char *Tz) {
  ZoneName = Tz == nullptr ? SystemZone : (*Tz == ':' ? Tz + 1 : Tz);
  ZoneNameLength = strlen(ZoneName);
  RunZone = zone::Zone{};
  RunZone.HasRule = true; // UTC, the rule of no offset, unless a sound zone is read
  if (ZoneNameLength == 0) {
    return Refusal::None;
  }
  ZoneRead Opened = ZoneRead::Missing;
  if (*ZoneName == '/' || *ZoneName == '.') {
    Opened = OpenZoneFile(ZoneName);
  } else if (ZoneNameLength <= NAME_MAX && strchr(ZoneName, '.') == nullptr) {
    // A name is looked up only when it is short and cannot climb out of the folder.
    char Path[sizeof ZoneFolder + NAME_MAX];
    memcpy(Path, ZoneFolder, sizeof ZoneFolder - 1);
    memcpy(Path + sizeof ZoneFolder - 1, ZoneName, ZoneNameLength);
    Path[sizeof ZoneFolder - 1 + ZoneNameLength] = '\0';
    Opened = OpenZoneFile(Path);
  }
  if (Opened == ZoneRead::Read && !StackHoldsZoneFile()) {
    close(ZoneFile);
    ZoneFile = -1;
    Opened = ZoneRead::NoMemory;
  }
  if (Opened == ZoneRead::NoMemory) {
    return Refusal::NoMemory;
  }
  if (Opened == ZoneRead::Unreadable) {
    return Refusal::ZoneUnreadable;
  }
  if (Opened == ZoneRead::Missing) {
    zone::Zone Found;
    if (zone::ReadRule(ZoneName, ZoneNameLength, Found)) {
      RunZone = Found;
    }
  }
  return Refusal::None;
}

/// True when Time lies in the stretch that the last reading of the zone file kept.
bool KeptHolds(int64_t Time) {
  return Time >= Kept.From && Time < Kept.Until;
}

/// The offset at a Time that KeptHolds.
int32_t KeptOffset(int64_t Time) {
  return Kept.ByRule ? zone::OffsetAt(KeptRule, Time) : Kept.Offset;
}

/// Reads the open zone file whole and gives the offset that it sets at Time. One read takes
/// the file: a regular file gives all it has up to the room asked for, one byte more than the
/// largest zone file (a file that fills it is too large), and what is not a regular file is no
/// sound zone however it is read. A file that was read is the zone, sound or not; one with
/// nothing to read leaves TZ's rule. Either way it is closed, and RunZone stands for the
/// rest of the run. The buffer is in this function's frame alone, so that a run without a
/// zone file never touches its pages.
[[gnu::noinline]] Refusal OffsetInFile(int64_t Time, int32_t &Offset) {
  unsigned char Bytes[MaxZoneBytes + 1];
  ssize_t Got = -1;
  do {
    Got = pread(ZoneFile, Bytes, sizeof Bytes, 0);
  } while (Got < 0 && errno == EINTR);
  const ZoneRead Read = Got > 0    ? ZoneRead::Read
                        : Got == 0 ? ZoneRead::Missing
                                   : FailedZoneRead(errno);
  if (Read == ZoneRead::NoMemory) {
    return Refusal::NoMemory;
  }
  if (Read == ZoneRead::Unreadable) {
    return Refusal::ZoneUnreadable;
  }
  zone::Zone Found;
  if (Read == ZoneRead::Read && static_cast<size_t>(Got) <= MaxZoneBytes &&
      zone::ReadFile(Bytes, static_cast<size_t>(Got), Found)) {
    // The rule is a value of its own, and outlives the bytes; the table does not.
    Kept = zone::HoldingAt(Found, Time);
    KeptRule = zone::Zone{};
    KeptRule.HasRule = Found.HasRule;
    KeptRule.Footer = Found.Footer;
    Offset = KeptOffset(Time);
    return Refusal::None;
  }
  if (Read == ZoneRead::Missing && zone::ReadRule(ZoneName, ZoneNameLength, Found)) {
    RunZone = Found;
  }
  close(ZoneFile);
  ZoneFile = -1;
  Offset = zone::OffsetAt(RunZone, Time);
  return Refusal::None;
}

/// Breaks Time down into the run's local date and time; false when its year does not fit,
/// or when the system refused the zone (ZoneRefusal).
bool BreakDown(int64_t Time, DateTime &Out) {
  if (!ZoneChosen) {
    ZoneRefusal = ChooseZone(getenv("TZ"));
    if (ZoneRefusal != Refusal::None) {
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
  int32_t Offset = 0;
  if (ZoneFile < 0) {
    Offset = zone::OffsetAt(RunZone, Time);
  } else if (KeptHolds(Time)) {
    Offset = KeptOffset(Time);
  } else {
    ZoneRefusal = OffsetInFile(Time, Offset);
    if (ZoneRefusal != Refusal::None) {
      return false;
    }
  }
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

Refusal Refused() {
  return ZoneRefusal;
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

/// Sets the terminal's modes to Modes with SIGTTOU let through, whatever else is held back:
/// a process outside the terminal's foreground is then stopped by it before anything is
/// changed, like any program that sets a terminal's modes, and when continued makes the call
/// again, in the foreground by then or stopped again. Only a SIGTTOU ignored by whoever
/// started the program lets the modes be set from the background, as it lets its output
/// through.
void SetModesInForeground(int When, const struct termios &Modes) {
  sigset_t JobControl;
  sigset_t Before;
  sigemptyset(&JobControl);
  sigaddset(&JobControl, SIGTTOU);
  sigprocmask(SIG_UNBLOCK, &JobControl, &Before);
  tcsetattr(STDIN_FILENO, When, &Modes);
  sigprocmask(SIG_SETMASK, &Before, nullptr);
}

/// Puts the terminal in the modes Which names. ModesInForce names the wait's modes from just
/// before they are asked for until just after the user's are back, so that a handler that
/// ends the run puts the user's back whenever the wait's may be in force. A stop waits until
/// the call is done, so that its handler finds the terminal in the modes that ModesInForce
/// names. The signals that end the run are not held back: a page stopped in the background
/// before it could set the modes can still be ended, and then has changed nothing.
void SetModes(sig_atomic_t Which, int When) {
  sigset_t Stop;
  sigset_t Before;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGTSTP);
  sigprocmask(SIG_BLOCK, &Stop, &Before);
  if (Which != NoWaitModes) {
    ModesInForce = Which;
  }
  SetModesInForeground(When, Modes(Which));
  ModesInForce = Which;
  sigprocmask(SIG_SETMASK, &Before, nullptr);
}

/// Puts the user's modes back if the wait's may be in force, but only from the terminal's
/// foreground: in the background they were never set, and the terminal is another program's.
void RestoreUsersModes() {
  if (ModesInForce != NoWaitModes && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
    tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
  }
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
  RestoreUsersModes();
  (void)raise(Signal); // a valid signal: it cannot fail
}

extern "C" void OnStopSignal(int Signal) {
  // Stop with the shell's modes in place, and when continued take up the wait again in the
  // modes it had: for a key, or for the rest of an escape sequence; continued in the
  // background, it stops again until it has the terminal. After the wait nothing is changed.
  // Nothing else runs meanwhile, so ModesInForce holds still.
  const sig_atomic_t Held = ModesInForce;
  RestoreUsersModes();
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, Signal);
  struct sigaction Default = {};
  Default.sa_handler = SIG_DFL;
  sigaction(Signal, &Default, nullptr);
  sigprocmask(SIG_UNBLOCK, &Stop, nullptr);
  (void)raise(Signal); // a valid signal: it cannot fail
  if (Held != NoWaitModes) {
    SetModesInForeground(TCSANOW, Modes(Held));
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
