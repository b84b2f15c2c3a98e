// Local time by a zone's rules (zone.h): a zone file's table and a TZ rule string, read and
// checked in one pass each, and the offset they give at a moment.
#include "zone.h"

#include "calendar.h"

namespace zone {

namespace {

/// The largest hours of an offset from UTC in a rule.
constexpr int MostOffsetHours = 24;
/// The largest hours of a change's time of day, before or after midnight: a week, less a
/// second.
constexpr int MostTimeHours = 167;

constexpr int32_t Hour = 3600;
constexpr int64_t Day = 86400;

/// Reads a rule's text from At up to End.
class RuleReader {
public:
  RuleReader(const char *At, const char *End) : At(At), End(End) {}

  /// False unless the whole text is one rule.
  bool Read(Rule &Into) {
    int32_t West = 0;
    if (!Name() || !Offset(MostOffsetHours, West)) {
      return false;
    }
    Into.Standard = -West;
    Into.Daylight = Into.Standard;
    Into.HasDaylight = false;
    if (At == End) {
      return true;
    }
    if (!Name()) {
      return false;
    }
    Into.HasDaylight = true;
    Into.Daylight = Into.Standard + Hour; // an hour ahead, unless written
    if (At != End && *At != ',') {
      if (!Offset(MostOffsetHours, West)) {
        return false;
      }
      Into.Daylight = -West;
    }
    if (At == End) {
      // No changes written: the second Sunday in March and the first in November.
      Into.Start = MonthWeekDay(3, 2);
      Into.End = MonthWeekDay(11, 1);
      return true;
    }
    return Take(',') && Change(Into.Start) && Take(',') && Change(Into.End) && At == End;
  }

private:
  static ClockChange MonthWeekDay(int Month, int Week) {
    ClockChange Change;
    Change.Kind = ClockChange::MonthWeekDay;
    Change.Month = Month;
    Change.Week = Week;
    Change.WeekDay = 0;
    Change.Time = 2 * Hour;
    return Change;
  }

  bool Is(char Byte) const {
    return At != End && *At == Byte;
  }

  bool Take(char Byte) {
    if (!Is(Byte)) {
      return false;
    }
    ++At;
    return true;
  }

  static bool IsLetter(char Byte) {
    return (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z');
  }

  static bool IsDigit(char Byte) {
    return Byte >= '0' && Byte <= '9';
  }

  /// A zone's abbreviation: three letters or more, or three or more letters, digits, "+" and
  /// "-" between "<" and ">".
  bool Name() {
    const bool Quoted = Take('<');
    const char *const From = At;
    while (At != End && (IsLetter(*At) || (Quoted && (IsDigit(*At) || *At == '+' || *At == '-')))) {
      ++At;
    }
    return At - From >= 3 && (!Quoted || Take('>'));
  }

  /// Decimal digits, at least one, of a value no greater than Most.
  bool Number(int &Value, int Most) {
    if (At == End || !IsDigit(*At)) {
      return false;
    }
    Value = 0;
    while (At != End && IsDigit(*At)) {
      Value = Value * 10 + (*At++ - '0');
      if (Value > Most) {
        return false;
      }
    }
    return true;
  }

  /// [+-]hh[:mm[:ss]] with hh up to MostHours, in seconds.
  bool Offset(int MostHours, int32_t &Seconds) {
    const bool Negative = Take('-');
    if (!Negative) {
      Take('+');
    }
    int Hours = 0;
    int Minutes = 0;
    int Secs = 0;
    if (!Number(Hours, MostHours) ||
        (Take(':') && (!Number(Minutes, 59) || (Take(':') && !Number(Secs, 59))))) {
      return false;
    }
    Seconds = Hours * Hour + Minutes * 60 + Secs;
    if (Negative) {
      Seconds = -Seconds;
    }
    return true;
  }

  /// Mm.w.d, Jn or n, then /time: two o'clock unless written.
  bool Change(ClockChange &Into) {
    bool Sound = false;
    if (Take('M')) {
      Into.Kind = ClockChange::MonthWeekDay;
      Sound = Number(Into.Month, 12) && Into.Month >= 1 && Take('.') && Number(Into.Week, 5) &&
              Into.Week >= 1 && Take('.') && Number(Into.WeekDay, 6);
    } else if (Take('J')) {
      Into.Kind = ClockChange::Julian;
      Sound = Number(Into.Day, 365) && Into.Day >= 1;
    } else {
      Into.Kind = ClockChange::DayFromZero;
      Sound = Number(Into.Day, 365);
    }
    Into.Time = 2 * Hour;
    return Sound && (!Take('/') || Offset(MostTimeHours, Into.Time));
  }

  const char *At;
  const char *End;
};

/// The moment of Change in Year, in seconds since 1970 as the local clock counts them.
int64_t LocalMoment(const ClockChange &Change, int64_t Year) {
  int64_t Days = calendar::DaysFromCivil<int64_t>(Year, 0, 1);
  if (Change.Kind == ClockChange::Julian) {
    // 29 February is never counted: J60 is 1 March in every year.
    Days += Change.Day - 1 + (calendar::IsLeapYear(Year) && Change.Day >= 60 ? 1 : 0);
  } else if (Change.Kind == ClockChange::DayFromZero) {
    Days += Change.Day;
  } else {
    const int64_t First = calendar::DaysFromCivil<int64_t>(Year, Change.Month - 1, 1);
    const int64_t Length = calendar::MonthDays<int64_t>(Year, Change.Month - 1);
    Days = First + (Change.WeekDay - calendar::WeekDay(First) + 7) % 7 +
           int64_t{7} * (Change.Week - 1);
    while (Days >= First + Length) {
      Days -= 7; // week 5 is the last such weekday, in a month that has only four
    }
  }
  return Days * Day + Change.Time;
}

/// Seconds in 400 years, after which the calendar and so every rule repeat.
constexpr int64_t EraSeconds = int64_t{calendar::EraDays} * Day;

/// The offset east of UTC that Rule gives at Time.
int32_t RuleOffset(const Rule &Rule, int64_t Time) {
  if (!Rule.HasDaylight) {
    return Rule.Standard;
  }
  // The same moment of the first era from 1970 on, whose years are small.
  int64_t Moment = Time % EraSeconds;
  if (Moment < 0) {
    Moment += EraSeconds;
  }
  // The clock is as the last change at or before the moment set it, whichever way round the
  // two fall in a year (south of the equator the end comes first). A change's time of day may
  // lie days away from its date, up to a week and a day with the offset, so the years around
  // the moment's own take part: the last change before it is one of theirs. They are taken
  // in the order the rule makes its changes, year by year and in each the start first, so
  // that of two at one moment the later in that order holds: a start at the very moment the
  // year before ends goes on with daylight saving time, an end at its own start leaves none.
  const int64_t Year = calendar::CivilFromDays<int64_t>(Moment / Day).Year;
  int32_t Offset = Rule.Standard;
  int64_t Last = INT64_MIN;
  for (int64_t Each = Year - 2; Each <= Year + 1; ++Each) {
    const int64_t Start = LocalMoment(Rule.Start, Each) - Rule.Standard;
    const int64_t End = LocalMoment(Rule.End, Each) - Rule.Daylight;
    if (Start <= Moment && Start >= Last) {
      Last = Start;
      Offset = Rule.Daylight;
    }
    if (End <= Moment && End >= Last) {
      Last = End;
      Offset = Rule.Standard;
    }
  }
  return Offset;
}

/// A count or offset of 32 bits, most significant byte first.
uint32_t Be32(const unsigned char *At) {
  return (uint32_t{At[0]} << 24) | (uint32_t{At[1]} << 16) | (uint32_t{At[2]} << 8) | At[3];
}

/// Transition Index of Zone.
int64_t TransitionAt(const Zone &Zone, uint32_t Index) {
  const unsigned char *At = Zone.Times + uint64_t{Index} * Zone.TimeBytes;
  if (Zone.TimeBytes == 4) {
    return static_cast<int32_t>(Be32(At));
  }
  return static_cast<int64_t>((uint64_t{Be32(At)} << 32) | Be32(At + 4));
}

/// The offset east of UTC of local time type Type.
int32_t TypeOffset(const Zone &Zone, uint32_t Type) {
  return static_cast<int32_t>(Be32(Zone.Types + 6 * uint64_t{Type}));
}

/// Bytes of a zone header: the magic "TZif", a version byte, 15 reserved bytes and six counts.
constexpr uint64_t HeaderBytes = 44;

/// The six counts of a zone header, in the order the file holds them.
struct Counts {
  uint64_t UtIndicators;
  uint64_t StdIndicators;
  uint64_t LeapSeconds;
  uint64_t Transitions;
  uint64_t Types;
  uint64_t AbbrevBytes;
};

/// Reads the header at At of a file of Size bytes; false when there is none.
bool ReadHeader(const unsigned char *Bytes, uint64_t Size, uint64_t At, Counts &Into) {
  if (At > Size || Size - At < HeaderBytes) {
    return false;
  }
  const unsigned char *const Header = Bytes + At;
  if (Header[0] != 'T' || Header[1] != 'Z' || Header[2] != 'i' || Header[3] != 'f') {
    return false;
  }
  Into.UtIndicators = Be32(Header + 20);
  Into.StdIndicators = Be32(Header + 24);
  Into.LeapSeconds = Be32(Header + 28);
  Into.Transitions = Be32(Header + 32);
  Into.Types = Be32(Header + 36);
  Into.AbbrevBytes = Be32(Header + 40);
  return true;
}

/// Bytes of the data after a header with Counts, for times of TimeBytes bytes: the transition
/// times and their types, the types (six bytes each), the abbreviations, the leap seconds and
/// the two kinds of indicator.
uint64_t DataBytes(const Counts &Counts, uint64_t TimeBytes) {
  return Counts.Transitions * (TimeBytes + 1) + Counts.Types * 6 + Counts.AbbrevBytes +
         Counts.LeapSeconds * (TimeBytes + 4) + Counts.StdIndicators + Counts.UtIndicators;
}

} // namespace

bool ReadRule(const char *Text, size_t Length, Zone &Into) {
  Into = Zone{};
  Into.HasRule = true;
  return RuleReader(Text, Text + Length).Read(Into.Footer);
}

bool ReadFile(const unsigned char *Bytes, size_t Size, Zone &Into) {
  Into = Zone{};
  Counts Counts{};
  if (!ReadHeader(Bytes, Size, 0, Counts)) {
    return false;
  }
  // A file of the first version has 32-bit times and no footer; from the second on, its data
  // come again with 64-bit times, after a second header, and a footer follows.
  const unsigned char Version = Bytes[4];
  if (Version != 0 && Version < '2') {
    return false;
  }
  uint64_t Data = HeaderBytes;
  Into.TimeBytes = 4;
  if (Version != 0) {
    const uint64_t Second = HeaderBytes + DataBytes(Counts, 4);
    if (!ReadHeader(Bytes, Size, Second, Counts)) {
      return false;
    }
    Data = Second + HeaderBytes;
    Into.TimeBytes = 8;
  }
  const uint64_t Footer = Data + DataBytes(Counts, Into.TimeBytes);
  if (Footer > Size || Counts.Types == 0 || Counts.AbbrevBytes == 0 ||
      (Counts.UtIndicators != 0 && Counts.UtIndicators != Counts.Types) ||
      (Counts.StdIndicators != 0 && Counts.StdIndicators != Counts.Types)) {
    return false;
  }
  Into.Times = Bytes + Data;
  Into.Indices = Into.Times + Counts.Transitions * Into.TimeBytes;
  Into.Types = Into.Indices + Counts.Transitions;
  Into.Transitions = static_cast<uint32_t>(Counts.Transitions);
  for (uint32_t Each = 0; Each < Into.Transitions; ++Each) {
    if (Into.Indices[Each] >= Counts.Types ||
        (Each > 0 && TransitionAt(Into, Each) <= TransitionAt(Into, Each - 1))) {
      return false;
    }
  }
  for (uint32_t Type = 0; Type < Counts.Types; ++Type) {
    const unsigned char *const Record = Into.Types + size_t{6} * Type;
    if (TypeOffset(Into, Type) == INT32_MIN || Record[4] > 1 || Record[5] >= Counts.AbbrevBytes) {
      return false;
    }
  }
  if (Into.Types[6 * Counts.Types + Counts.AbbrevBytes - 1] != '\0') {
    return false; // the last abbreviation runs on past its own bytes
  }
  if (Version == 0) {
    return true;
  }
  // The footer: a rule between two line feeds, at the very end. An empty one has no rule.
  if (Size - Footer < 2 || Bytes[Footer] != '\n' || Bytes[Size - 1] != '\n') {
    return false;
  }
  const char *const Text = reinterpret_cast<const char *>(Bytes + Footer + 1);
  const size_t Length = static_cast<size_t>(Size - Footer - 2);
  if (Length == 0) {
    return true;
  }
  Into.HasRule = true;
  return RuleReader(Text, Text + Length).Read(Into.Footer);
}

int32_t OffsetAt(const Zone &Zone, int64_t Time) {
  const Holding Held = HoldingAt(Zone, Time);
  return Held.ByRule ? RuleOffset(Zone.Footer, Time) : Held.Offset;
}

Holding HoldingAt(const Zone &Zone, int64_t Time) {
  Holding Held;
  Held.From = INT64_MIN;
  Held.Until = INT64_MAX;
  if (Zone.Transitions == 0) {
    Held.ByRule = Zone.HasRule;
    Held.Offset = Zone.HasRule ? 0 : TypeOffset(Zone, 0);
    return Held;
  }
  // Before the first transition the zone keeps its first type; from the last on, its rule,
  // or without one the last transition's type.
  const int64_t First = TransitionAt(Zone, 0);
  if (Time < First) {
    Held.Until = First;
    Held.Offset = TypeOffset(Zone, 0);
    return Held;
  }
  const uint32_t Last = Zone.Transitions - 1;
  const int64_t LastTime = TransitionAt(Zone, Last);
  if (Time >= LastTime) {
    Held.From = LastTime;
    Held.ByRule = Zone.HasRule;
    Held.Offset = Zone.HasRule ? 0 : TypeOffset(Zone, Zone.Indices[Last]);
    return Held;
  }
  // Transition Low is at or before Time, High after it.
  uint32_t Low = 0;
  uint32_t High = Last;
  while (High - Low > 1) {
    const uint32_t Middle = Low + (High - Low) / 2;
    if (Time < TransitionAt(Zone, Middle)) {
      High = Middle;
    } else {
      Low = Middle;
    }
  }
  Held.From = TransitionAt(Zone, Low);
  Held.Until = TransitionAt(Zone, High);
  Held.Offset = TypeOffset(Zone, Zone.Indices[Low]);
  return Held;
}

} // namespace zone
