// The platform layer on POSIX systems: stat(2) and localtime_r(3) for file facts, write(2)
// for output, and a terminal in non-canonical mode for the key press. It needs only the C
// library, so that the program links statically against a small one.
#include "platform.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

// A reader that goes away must not kill the run: the failed write makes the answer 1. Only
// a socket could refuse the signal write by write, so it is ignored before the first write;
// a run that writes nothing never asks.
bool BrokenPipeIgnored = false;

} // namespace

void StartUp(int & /*argc*/, char **& /*argv*/) {
  // SIGPIPE is ignored by the first write, where it matters: a run makes no system call here.
}

const char *PatternPart(const char *FileName) {
  return FileName;
}

namespace {

// The zone. The C library maps a zone file and believes the counts in its headers, so a
// file whose counts run past its end makes it read outside the mapping, and the run dies
// with a signal. Before the C library reads any file for the zone, the same file is found
// as it would find it and checked here; a file that fails, like one that cannot be found,
// makes the zone UTC, and then the C library is never asked about the zone at all.

/// How the run's local times are had.
enum class Zone {
  NotChosen,
  Library, ///< from the C library: TZ holds a rule, or names a zone file that passed the check
  Utc,     ///< as UTC, by the calendar below: the zone file is missing or unsound
};
Zone RunZone = Zone::NotChosen;

/// The folders that a zone name is looked up in, in the order the C library tries them.
constexpr const char *ZoneFolders[] = {"/usr/share/zoneinfo/", "/share/zoneinfo/",
                                       "/etc/zoneinfo/"};

/// The file that stands for the zone when TZ is not set.
constexpr char SystemZone[] = "/etc/localtime";

/// True when TZ is a rule of its own ("EST5EDT", "UTC0", "<+03>-3", "UTC", "GMT"), which
/// the C library reads without a file: a name, then an offset or nothing more than a name
/// of UTC itself. Anything else ("Europe/Paris", "Japan", ":EST5EDT") names a file.
bool IsRule(const char *Tz) {
  const char *Name = Tz;
  const char *NameEnd = Tz;
  const char *After = Tz;
  if (*Tz == '<') {
    // A quoted name ends at ">", or with TZ.
    Name = Tz + 1;
    const char *Close = strchr(Name, '>');
    NameEnd = Close != nullptr ? Close : Name + strlen(Name);
    After = Close != nullptr ? Close + 1 : NameEnd;
  } else {
    while ((*NameEnd >= 'A' && *NameEnd <= 'Z') || (*NameEnd >= 'a' && *NameEnd <= 'z')) {
      ++NameEnd;
    }
    After = NameEnd;
  }
  if (After == Tz) {
    return false;
  }
  const size_t NameLength = static_cast<size_t>(NameEnd - Name);
  const bool Universal =
      NameLength == 3 && (memcmp(Name, "UTC", 3) == 0 || memcmp(Name, "GMT", 3) == 0);
  return *After == '+' || *After == '-' || (*After >= '0' && *After <= '9') || Universal;
}

/// Opens Path for the check, as the C library opens a zone file: never waiting on a FIFO.
/// -1 unless it is a regular file with bytes in it (the C library can map nothing else).
/// It is closed before anything could start another program, so it needs no O_CLOEXEC
/// (which costs musl a second system call).
int OpenZoneFile(const char *Path, uint64_t &Size) {
  const int File = open(Path, O_RDONLY | O_NONBLOCK);
  if (File < 0) {
    return -1;
  }
  struct stat Info;
  if (fstat(File, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size <= 0) {
    close(File);
    return -1;
  }
  Size = static_cast<uint64_t>(Info.st_size);
  return File;
}

/// Opens the file that the C library would read for the zone Tz (null when TZ is unset):
/// a path as it is, or a name in the first zone folder that holds it. -1 when there is none
/// to read; the C library then has UTC too.
int OpenZone(const char *Tz, uint64_t &Size) {
  const char *Name = Tz == nullptr ? SystemZone : (*Tz == ':' ? Tz + 1 : Tz);
  if (*Name == '/' || *Name == '.') {
    return OpenZoneFile(Name, Size);
  }
  // A name is looked up only when it is short and cannot climb out of the folders.
  const size_t Length = strlen(Name);
  if (Length > NAME_MAX || strchr(Name, '.') != nullptr) {
    return -1;
  }
  for (const char *Folder : ZoneFolders) {
    char Path[sizeof "/usr/share/zoneinfo/" + NAME_MAX]; // the longest folder
    char *End = Path;
    for (const char *From = Folder; *From != '\0'; ++From) {
      *End++ = *From;
    }
    memcpy(End, Name, Length + 1); // with its NUL
    const int File = OpenZoneFile(Path, Size);
    if (File >= 0) {
      return File;
    }
  }
  return -1;
}

/// Bytes of a zone header: the magic "TZif", a version byte, 15 reserved bytes and six
/// counts of 32 bits, most significant byte first.
constexpr uint64_t HeaderBytes = 44;

/// The largest zone file checked; the system's own are a few kilobytes.
constexpr uint64_t MaxZoneBytes = 1 << 20;

/// The six counts of a zone header, in the order the file holds them.
struct ZoneCounts {
  uint64_t UtIndicators;
  uint64_t StdIndicators;
  uint64_t LeapSeconds;
  uint64_t Transitions;
  uint64_t Types;
  uint64_t AbbrevBytes;
};

/// Reads the header at Header into Counts; false when it does not begin with the magic.
bool ReadHeader(const unsigned char *Header, ZoneCounts &Counts) {
  if (memcmp(Header, "TZif", 4) != 0) {
    return false;
  }
  uint64_t Count[6];
  for (size_t I = 0; I < 6; ++I) {
    const unsigned char *At = Header + 20 + 4 * I;
    Count[I] = (uint64_t{At[0]} << 24) | (uint64_t{At[1]} << 16) | (uint64_t{At[2]} << 8) | At[3];
  }
  Counts.UtIndicators = Count[0];
  Counts.StdIndicators = Count[1];
  Counts.LeapSeconds = Count[2];
  Counts.Transitions = Count[3];
  Counts.Types = Count[4];
  Counts.AbbrevBytes = Count[5];
  return true;
}

/// Bytes of the data that follow a header with Counts, for times of TimeBytes bytes: the
/// transition times and their type indices, the types (an offset, a daylight flag and an
/// abbreviation index, 6 bytes), the abbreviations, the leap seconds and the indicators.
uint64_t DataBytes(const ZoneCounts &Counts, uint64_t TimeBytes) {
  return Counts.Transitions * (TimeBytes + 1) + Counts.Types * 6 + Counts.AbbrevBytes +
         Counts.LeapSeconds * (TimeBytes + 4) + Counts.StdIndicators + Counts.UtIndicators;
}

/// A zone file read through one small window: a small zone file takes one read, the usual
/// ones of a few kilobytes three (the first header, the second, and the bytes after the
/// times). A window that holds such a file whole reads it at once, but it is no faster: on
/// the stack, 4 KiB cost most runs that read a zone file a page fault, which costs more than
/// the two reads it saves (New York's 3.5 KiB file, wall time against bench/limit.c: 1.063x,
/// against 1.056x with 512 bytes; 1 and 2 KiB lie between, and even a 114-byte file pays
/// for the deeper stack).
class ZoneWindow {
public:
  ZoneWindow(int File, uint64_t Size) : File(File), Size(Size) {}

  /// The Count bytes at Offset, or null when they run past the end or cannot be read.
  const unsigned char *At(uint64_t Offset, uint64_t Count) {
    if (Count > sizeof Bytes || Offset > Size || Count > Size - Offset) {
      return nullptr;
    }
    if (Offset < Start || Offset + Count > Start + Held) {
      const uint64_t Want = Size - Offset < sizeof Bytes ? Size - Offset : sizeof Bytes;
      ssize_t Got;
      do {
        Got = pread(File, Bytes, Want, static_cast<off_t>(Offset));
      } while (Got < 0 && errno == EINTR);
      if (Got < static_cast<ssize_t>(Count)) {
        return nullptr;
      }
      Start = Offset;
      Held = static_cast<uint64_t>(Got);
    }
    return Bytes + (Offset - Start);
  }

  /// The number of bytes At can give at once.
  static constexpr uint64_t Capacity() {
    return sizeof Bytes;
  }

private:
  int File;
  uint64_t Size;
  uint64_t Start = 0;
  uint64_t Held = 0;
  unsigned char Bytes[512];
};

/// The part of a zone file after its transition times, where a byte out of range would
/// send the C library outside the file.
struct ZoneTail {
  const ZoneCounts &Counts;
  uint64_t Indices; ///< where the transitions' type indices begin
  uint64_t Footer;  ///< where the footer begins
  uint64_t Size;

  /// True when Byte may stand at Offset.
  bool Sound(uint64_t Offset, unsigned char Byte) const {
    const uint64_t Types = Indices + Counts.Transitions;
    const uint64_t Abbrevs = Types + Counts.Types * 6;
    if (Offset < Types) {
      return Byte < Counts.Types; // a transition's type
    }
    if (Offset < Abbrevs) {
      return (Offset - Types) % 6 != 5 || Byte < Counts.AbbrevBytes; // a type's abbreviation
    }
    if (Offset == Abbrevs + Counts.AbbrevBytes - 1) {
      return Byte == '\0'; // the end of the last abbreviation
    }
    if (Offset == Footer || Offset == Size - 1) {
      return Byte == '\n'; // the line feeds around the footer's rule
    }
    return true;
  }
};

/// True when the zone file of Size bytes open as File can be read by the C library without
/// reading outside it. Its header's counts must fit in the file; unless the version byte is
/// "1" the C library goes on to the second header, after the first data, and takes the 64-bit
/// data after that, whose counts must fit too. In the data it takes, every transition must
/// name a type that exists and every type an abbreviation that does, the abbreviations must
/// end with a NUL, and a footer must follow, a rule between two line feeds at the very end of
/// the file: the C library looks for it backwards from there.
bool ZoneFileSound(int File, uint64_t Size) {
  if (Size > MaxZoneBytes) {
    return false;
  }
  ZoneWindow Window(File, Size);
  const unsigned char *Header = Window.At(0, HeaderBytes);
  ZoneCounts Counts;
  if (Header == nullptr || !ReadHeader(Header, Counts)) {
    return false;
  }
  uint64_t Data = HeaderBytes;
  uint64_t TimeBytes = 4;
  if (Header[4] != '1') {
    const uint64_t Second = Data + DataBytes(Counts, TimeBytes);
    Header = Window.At(Second, HeaderBytes);
    if (Header == nullptr || !ReadHeader(Header, Counts)) {
      return false;
    }
    Data = Second + HeaderBytes;
    TimeBytes = 8;
  }
  const uint64_t Footer = Data + DataBytes(Counts, TimeBytes);
  if (Counts.Types == 0 || Counts.AbbrevBytes == 0 || Footer > Size || Size - Footer < 2) {
    return false;
  }

  // From the type indices to the end of the file, one window after another.
  const ZoneTail Tail = {Counts, Data + Counts.Transitions * TimeBytes, Footer, Size};
  for (uint64_t Offset = Tail.Indices; Offset < Size;) {
    const uint64_t Left = Size - Offset;
    const uint64_t Count = Left < ZoneWindow::Capacity() ? Left : ZoneWindow::Capacity();
    const unsigned char *Bytes = Window.At(Offset, Count);
    if (Bytes == nullptr) {
      return false;
    }
    for (uint64_t I = 0; I < Count; ++I, ++Offset) {
      if (!Tail.Sound(Offset, Bytes[I])) {
        return false;
      }
    }
  }
  return true;
}

/// Decides, once, how the run has its local times; the C library reads no zone file before.
/// Never inlined: the check's buffers then take stack only in a run that reads a zone file,
/// and a deeper stack can cost a page fault.
__attribute__((noinline)) Zone ChooseZone() {
  const char *Tz = getenv("TZ");
  if (Tz == nullptr || (*Tz != '\0' && !IsRule(Tz))) {
    uint64_t Size = 0;
    const int File = OpenZone(Tz, Size);
    if (File < 0) {
      return Zone::Utc;
    }
    const bool Sound = ZoneFileSound(File, Size);
    close(File);
    if (!Sound) {
      return Zone::Utc;
    }
  }
  // The C library reads the zone now; localtime_r need not.
  tzset();
  return Zone::Library;
}

/// Breaks Time down into the date and time in UTC; false when its year does not fit.
bool BreakDownUtc(int64_t Time, DateTime &Out) {
  int64_t Days = Time / 86400;
  int64_t Seconds = Time % 86400;
  if (Seconds < 0) {
    Seconds += 86400;
    --Days;
  }
  // The civil calendar in 400-year eras of 146097 days, each year begun on 1 March so that
  // the leap day comes last.
  Days += 719468; // from 1 March of year 0 to 1 January 1970
  const int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
  const int64_t DayOfEra = Days - Era * 146097;
  const int64_t YearOfEra =
      (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const int64_t MonthFromMarch = (5 * DayOfYear + 2) / 153;
  const int64_t Month = MonthFromMarch < 10 ? MonthFromMarch + 2 : MonthFromMarch - 10;
  const int64_t Year = Era * 400 + YearOfEra + (Month < 2 ? 1 : 0);
  if (Year - 1900 > INT_MAX || Year - 1900 < INT_MIN) {
    return false;
  }
  Out.tm_year = static_cast<int>(Year - 1900);
  Out.tm_mon = static_cast<int>(Month);
  Out.tm_mday = static_cast<int>(DayOfYear - (153 * MonthFromMarch + 2) / 5 + 1);
  Out.tm_hour = static_cast<int>(Seconds / 3600);
  Out.tm_min = static_cast<int>(Seconds / 60 % 60);
  Out.tm_sec = static_cast<int>(Seconds % 60);
  Out.tm_gmtoff = 0;
  Out.KnowsOffset = true;
  return true;
}

/// Breaks Time down into the run's local date and time; false when its year does not fit.
bool BreakDown(time_t Time, DateTime &Out) {
  if (RunZone == Zone::NotChosen) {
    RunZone = ChooseZone();
  }
  if (RunZone == Zone::Utc) {
    return BreakDownUtc(Time, Out);
  }
  struct tm Local;
  if (localtime_r(&Time, &Local) == nullptr) {
    return false;
  }
  Out.tm_year = Local.tm_year;
  Out.tm_mon = Local.tm_mon;
  Out.tm_mday = Local.tm_mday;
  Out.tm_hour = Local.tm_hour;
  Out.tm_min = Local.tm_min;
  Out.tm_sec = Local.tm_sec;
  Out.tm_gmtoff = static_cast<int32_t>(Local.tm_gmtoff);
  Out.KnowsOffset = true;
  return true;
}

} // namespace

bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time) {
  struct stat FileStat;
  if (stat(FileName, &FileStat) != 0) {
    return false;
  }
  if (!BreakDown(FileStat.st_mtime, Time)) {
    return false; // a time so far off that its year has no calendar date here
  }
  Size = static_cast<uint64_t>(FileStat.st_size);
  return true;
}

namespace {

// A typical run's blocks (two records and two lines of some 60 bytes each) come from a small
// arena among the program's own data, which shares a page that the start-up has touched
// already: the C library's heap then costs no system call to grow the break and no page of
// its own. A block that does not fit in what is left, such as a line with a name of hundreds
// of bytes, comes from malloc. Nothing is ever released, so the arena keeps no count but its
// fill. A build with AddressSanitizer takes every block from malloc, where the sanitizer
// sees a write past a block's end.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ArenaInUse = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ArenaInUse = false;
#else
constexpr bool ArenaInUse = true;
#endif
#else
constexpr bool ArenaInUse = true;
#endif
constexpr size_t ArenaAlignment = 16; // as malloc aligns, for any type
alignas(ArenaAlignment) unsigned char Arena[512];
size_t ArenaUsed = 0;

} // namespace

void *Allocate(size_t Bytes) {
  // What is left is a multiple of the alignment, so a block that fits still fits rounded up.
  if (ArenaInUse && Bytes <= sizeof Arena - ArenaUsed) {
    void *Block = Arena + ArenaUsed;
    ArenaUsed += (Bytes + ArenaAlignment - 1) & ~(ArenaAlignment - 1);
    return Block;
  }
  return malloc(Bytes);
}

bool Write(const char *Bytes, size_t Count) {
  if (!BrokenPipeIgnored) {
    (void)signal(SIGPIPE, SIG_IGN); // a valid signal and action: it cannot fail
    BrokenPipeIgnored = true;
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

bool NamesAreUtf8() {
  return true;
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

// The signals whose default action ends the process and that a handler can catch, besides
// the real-time ones: the terminal's own (INT, QUIT, HUP), those any process may send
// (TERM, USR1, USR2, ALRM), the ones for limits (XCPU, XFSZ, VTALRM, PROF), the faults
// (ILL, TRAP, ABRT, BUS, FPE, SEGV, SYS), PIPE (ignored by the time of the wait) and the
// system's others. KILL cannot be caught; the real-time signals that the C library keeps
// for itself cannot be either.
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
  WaitModes = SavedModes;
  WaitModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  WaitModes.c_cc[VMIN] = 1;
  WaitModes.c_cc[VTIME] = 0;
  CatchEndingSignals();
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
