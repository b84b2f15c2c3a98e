// The platform layer on POSIX systems: stat(2) and the zone's rules for file facts, write(2)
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
#include <sys/mman.h>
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

// The zone. A zone file is read once, checked, and its rules applied here: the C library
// would read the file again by itself and believe the counts in its headers, so that a file
// whose counts run past its end would make it read outside the file and end the run with a
// signal. A file that fails the check, like one that cannot be found, makes the zone UTC. A
// sound file gives the times that musl gives: by the transitions of its 64-bit part, and from
// the last transition on by the rule in its footer; leap seconds are not counted. A rule that
// TZ holds itself ("EST5EDT,M3.2.0,M11.1.0") needs no file and is left to the C library.

/// How the run's local times are had.
enum class Zone {
  NotChosen,
  File,    ///< from the zone file, read and checked here
  Library, ///< from the C library: TZ holds a rule of its own
  Utc,     ///< as UTC: the zone file is missing or unsound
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

/// Opens Path as the C library opens a zone file: never waiting on a FIFO. -1 unless it is a
/// regular file with bytes in it (the C library can map nothing else). It is closed before
/// anything could start another program, so it needs no O_CLOEXEC (which costs musl a second
/// system call).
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

/// The largest zone file read; the system's own are a few kilobytes.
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

/// A 32-bit count or offset, most significant byte first.
uint32_t Be32(const unsigned char *At) {
  return (uint32_t{At[0]} << 24) | (uint32_t{At[1]} << 16) | (uint32_t{At[2]} << 8) | At[3];
}

/// Reads the header at Header into Counts; false when it does not begin with the magic.
bool ReadHeader(const unsigned char *Header, ZoneCounts &Counts) {
  if (memcmp(Header, "TZif", 4) != 0) {
    return false;
  }
  uint64_t Count[6];
  for (size_t I = 0; I < 6; ++I) {
    Count[I] = Be32(Header + 20 + 4 * I);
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

/// Days from 1 January 1970 to 1 January of Year of the proleptic Gregorian calendar.
int64_t DaysToYear(int64_t Year) {
  const int64_t Y = Year - 1; // the years whose leap days come before
  const auto Floor = [](int64_t Value, int64_t By) {
    return Value >= 0 ? Value / By : -((-Value + By - 1) / By);
  };
  return 365 * (Year - 1970) + (Floor(Y, 4) - Floor(Y, 100) + Floor(Y, 400)) - 477;
}

/// True for a year with 29 February.
bool IsLeapYear(int64_t Year) {
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

/// The day in a year on which a zone's rule changes the clock, and the local time of day.
struct ClockChange {
  /// 'M' for a weekday of a month ("M3.2.0", the second Sunday in March), 'J' for a day of
  /// the year counted from 1 without 29 February, 'D' for one counted from 0 with it.
  char Kind = 'D';
  int Month = 0;   ///< 1 to 12
  int Week = 0;    ///< 1 to 5, 5 the last
  int WeekDay = 0; ///< 0 (Sunday) to 6
  int Day = 0;
  int32_t Time = 0; ///< seconds from midnight, -167 to 167 hours
};

/// A zone's rule as a POSIX TZ string writes it: the standard time's offset, and a daylight
/// saving time's with the changes between them. Offsets are seconds west of UTC, as written.
struct ZoneRule {
  int32_t StdWest = 0;
  int32_t DstWest = 0;
  bool Daylight = false;
  ClockChange Start; ///< to daylight saving time, in standard time
  ClockChange End;   ///< back to standard time, in daylight saving time
};

/// The largest hours a rule's offset or time may have: a week, less a second.
constexpr int32_t MostRuleHours = 167;

/// Reads a rule's text from At up to End, the footer of a zone file. False when a number
/// lies outside its range; what follows a complete rule is not read.
class RuleReader {
public:
  RuleReader(const unsigned char *At, const unsigned char *End) : At(At), End(End) {}

  bool Read(ZoneRule &Rule) {
    SkipName();
    if (!Offset(Rule.StdWest)) {
      return false;
    }
    Rule.Daylight = SkipName();
    Rule.DstWest = Rule.StdWest - 3600; // an hour ahead, unless the offset is written
    if (Rule.Daylight && (Is('+') || Is('-') || IsDigit()) && !Offset(Rule.DstWest)) {
      return false;
    }
    if (!Rule.Daylight) {
      Rule.DstWest = Rule.StdWest;
    }
    return (!Take(',') || Change(Rule.Start)) && (!Take(',') || Change(Rule.End));
  }

private:
  bool Is(unsigned char Byte) const {
    return At < End && *At == Byte;
  }
  bool IsDigit() const {
    return At < End && *At >= '0' && *At <= '9';
  }
  bool Take(unsigned char Byte) {
    if (!Is(Byte)) {
      return false;
    }
    ++At;
    return true;
  }

  /// Passes a zone's abbreviation: letters, or anything between "<" and ">". False when
  /// there is none.
  bool SkipName() {
    const unsigned char *const From = At;
    if (Take('<')) {
      while (At < End && *At != '>') {
        ++At;
      }
      Take('>');
      return true;
    }
    while (At < End && ((*At | 0x20) >= 'a' && (*At | 0x20) <= 'z')) {
      ++At;
    }
    return At != From;
  }

  /// A number of decimal digits, none meaning 0, up to Most.
  bool Number(int &Value, int Most) {
    Value = 0;
    while (IsDigit()) {
      Value = Value * 10 + (*At++ - '0');
      if (Value > Most) {
        return false;
      }
    }
    return true;
  }

  /// [+-]hh[:mm[:ss]], in seconds.
  bool Offset(int32_t &Seconds) {
    const bool Negative = Take('-');
    if (!Negative) {
      Take('+');
    }
    int Hours = 0;
    int Minutes = 0;
    int Secs = 0;
    if (!Number(Hours, MostRuleHours) ||
        (Take(':') && (!Number(Minutes, 59) || (Take(':') && !Number(Secs, 59))))) {
      return false;
    }
    Seconds = Hours * 3600 + Minutes * 60 + Secs;
    if (Negative) {
      Seconds = -Seconds;
    }
    return true;
  }

  /// Mm.w.d, Jn or n, then /time (two o'clock unless written).
  bool Change(ClockChange &Into) {
    bool Sound = true;
    if (Take('M')) {
      Into.Kind = 'M';
      Sound = Number(Into.Month, 12) && Take('.') && Number(Into.Week, 5) && Take('.') &&
              Number(Into.WeekDay, 6) && Into.Month >= 1 && Into.Week >= 1;
    } else if (Take('J')) {
      Into.Kind = 'J';
      Sound = Number(Into.Day, 365) && Into.Day >= 1;
    } else {
      Into.Kind = 'D';
      Sound = Number(Into.Day, 365);
    }
    Into.Time = 7200;
    return Sound && (!Take('/') || Offset(Into.Time));
  }

  const unsigned char *At;
  const unsigned char *End;
};

/// The moment a rule's Change falls on in Year, as seconds since 1970 of the local clock.
int64_t ChangeMoment(const ClockChange &Change, int64_t Year) {
  const bool Leap = IsLeapYear(Year);
  int64_t Days = DaysToYear(Year);
  if (Change.Kind == 'J') {
    Days += Change.Day - 1 + (Leap && Change.Day >= 60 ? 1 : 0);
  } else if (Change.Kind == 'D') {
    Days += Change.Day;
  } else {
    constexpr int MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int Month = 1; Month < Change.Month; ++Month) {
      Days += MonthDays[Month - 1] + (Month == 2 && Leap ? 1 : 0);
    }
    const int Length = MonthDays[Change.Month - 1] + (Change.Month == 2 && Leap ? 1 : 0);
    const int64_t Thursday = 4; // 1 January 1970
    const int FirstWeekDay = static_cast<int>(((Days + Thursday) % 7 + 7) % 7);
    int First = Change.WeekDay - FirstWeekDay; // the first such weekday, from the 1st
    if (First < 0) {
      First += 7;
    }
    const int Week = Change.Week == 5 && First + 28 >= Length ? 4 : Change.Week;
    Days += First + 7 * (Week - 1);
  }
  return Days * 86400 + Change.Time;
}

/// The offset east of UTC that Rule gives at Time.
int32_t RuleOffset(const ZoneRule &Rule, int64_t Time) {
  if (!Rule.Daylight) {
    return -Rule.StdWest;
  }
  // The year of Time in UTC, whose changes decide: from an average year's length, corrected.
  int64_t Year = Time / 31556952 + 1970;
  while (DaysToYear(Year) * 86400 > Time) {
    --Year;
  }
  while (DaysToYear(Year + 1) * 86400 <= Time) {
    ++Year;
  }
  const int64_t Start = ChangeMoment(Rule.Start, Year) + Rule.StdWest;
  const int64_t End = ChangeMoment(Rule.End, Year) + Rule.DstWest;
  // Northern rules start before they end in a year; southern ones end first.
  const bool Daylight = Start < End ? Time >= Start && Time < End : !(Time >= End && Time < Start);
  return -(Daylight ? Rule.DstWest : Rule.StdWest);
}

/// The zone file as read, checked, and the parts of it that give a moment's offset.
struct ZoneFile {
  const unsigned char *Times;   ///< the transitions, 64 bits each, in order
  const unsigned char *Indices; ///< each transition's type
  const unsigned char *Types;   ///< six bytes each: the offset east, daylight, abbreviation
  uint64_t Transitions;
  uint64_t TypeCount;
  ZoneRule Rule; ///< the footer's rule, from the last transition on

  int64_t Transition(uint64_t Index) const {
    const unsigned char *At = Times + Index * 8;
    return static_cast<int64_t>((uint64_t{Be32(At)} << 32) | Be32(At + 4));
  }

  int32_t TypeOffset(uint64_t Type) const {
    return static_cast<int32_t>(Be32(Types + 6 * Type));
  }

  /// The offset east of UTC at Time. Before the first transition the zone keeps the first
  /// type of standard time (the first type, when none is); from the last on, the footer's
  /// rule; between them, the type of the last transition at or before Time. A zone of one
  /// transition has the rule before it too, as musl has it.
  int32_t OffsetAt(int64_t Time) const {
    if (Transitions == 0) {
      return TypeOffset(0);
    }
    uint64_t Last = 0; // the last transition at or before Time, or the first
    for (uint64_t Count = Transitions; Count > 1;) {
      const uint64_t Middle = Last + Count / 2;
      if (Time < Transition(Middle)) {
        Count /= 2;
      } else {
        Last = Middle;
        Count -= Count / 2;
      }
    }
    if (Last == Transitions - 1) {
      return RuleOffset(Rule, Time);
    }
    if (Last == 0 && Time < Transition(0)) {
      uint64_t Type = 0;
      for (uint64_t Each = TypeCount; Each > 0; --Each) {
        if (Types[6 * (Each - 1) + 4] == 0) {
          Type = Each - 1;
        }
      }
      return TypeOffset(Type);
    }
    return TypeOffset(Indices[Last]);
  }
};
ZoneFile RunZoneFile;

/// Reads the zone file of Size bytes open as File, and checks that every count, index and
/// offset in the part that is read stays inside it. That part is the 64-bit data after the
/// second header, which follows the first header's data: a file of the first version, which
/// has neither, is unsound. Every
/// transition must name a type that exists and every type an abbreviation that does, the
/// abbreviations must end with a NUL, and a footer must follow: a rule, whose numbers are in
/// range, between two line feeds at the very end of the file.
bool ReadZoneFile(int File, uint64_t Size, ZoneFile &Zone) {
  if (Size > MaxZoneBytes || Size < HeaderBytes) {
    return false;
  }
  // Read whole into memory of its own, which costs what mapping the file would (a system call
  // and a page fault), where a mapping would end the run with a signal if the file were cut
  // short while it is read. A buffer among the program's data would push its other variables
  // onto more pages, and one on the stack would deepen it by a page, in every run.
  void *const Block =
      mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Block == MAP_FAILED) {
    return false;
  }
  unsigned char *const ZoneBytes = static_cast<unsigned char *>(Block);
  uint64_t Got = 0;
  while (Got < Size) {
    const ssize_t Now = read(File, ZoneBytes + Got, Size - Got);
    if (Now < 0 && errno == EINTR) {
      continue;
    }
    if (Now <= 0) {
      return false;
    }
    Got += static_cast<uint64_t>(Now);
  }
  const unsigned char *const Bytes = ZoneBytes;
  ZoneCounts Counts;
  if (!ReadHeader(Bytes, Counts)) {
    return false;
  }
  const uint64_t Second = HeaderBytes + DataBytes(Counts, 4);
  if (Second > Size || Size - Second < HeaderBytes || !ReadHeader(Bytes + Second, Counts)) {
    return false;
  }
  const uint64_t Data = Second + HeaderBytes;
  const uint64_t Footer = Data + DataBytes(Counts, 8);
  if (Counts.Types == 0 || Counts.AbbrevBytes == 0 || Footer > Size || Size - Footer < 2 ||
      Bytes[Footer] != '\n' || Bytes[Size - 1] != '\n') {
    return false;
  }
  Zone.Times = Bytes + Data;
  Zone.Indices = Zone.Times + Counts.Transitions * 8;
  Zone.Types = Zone.Indices + Counts.Transitions;
  Zone.Transitions = Counts.Transitions;
  Zone.TypeCount = Counts.Types;
  for (uint64_t I = 0; I < Counts.Transitions; ++I) {
    if (Zone.Indices[I] >= Counts.Types) {
      return false;
    }
  }
  for (uint64_t Type = 0; Type < Counts.Types; ++Type) {
    if (Zone.Types[6 * Type + 5] >= Counts.AbbrevBytes) {
      return false;
    }
  }
  if (Zone.Types[6 * Counts.Types + Counts.AbbrevBytes - 1] != '\0') {
    return false;
  }
  return RuleReader(Bytes + Footer + 1, Bytes + Size - 1).Read(Zone.Rule);
}

/// Decides, once, how the run has its local times. Never inlined: its buffers then take
/// stack only in a run that reads a zone file, and a deeper stack can cost a page fault.
__attribute__((noinline)) Zone ChooseZone() {
  const char *Tz = getenv("TZ");
  if (Tz != nullptr && (*Tz == '\0' || IsRule(Tz))) {
    // The C library reads the rule now; localtime_r need not.
    tzset();
    return Zone::Library;
  }
  uint64_t Size = 0;
  const int File = OpenZone(Tz, Size);
  if (File < 0) {
    return Zone::Utc;
  }
  const bool Sound = ReadZoneFile(File, Size, RunZoneFile);
  close(File);
  return Sound ? Zone::File : Zone::Utc;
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
  if (RunZone == Zone::File) {
    // Beyond some 2,100 million years either way no year fits, whatever the offset; within
    // that, the offset cannot carry the sum out of range.
    constexpr int64_t Farthest = int64_t{INT_MAX} * 31622400;
    if (Time > Farthest || Time < -Farthest) {
      return false;
    }
    const int32_t Offset = RunZoneFile.OffsetAt(Time);
    if (!BreakDownUtc(static_cast<int64_t>(Time) + Offset, Out)) {
      return false;
    }
    Out.tm_gmtoff = Offset;
    return true;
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

void *Allocate(size_t Bytes) {
  return malloc(Bytes);
}

bool MemoryRanOut() {
  return false; // this layer takes no memory of its own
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
