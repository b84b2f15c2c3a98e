// Local time by a zone's rules: the table of a zone file (tzfile(5), RFC 8536) and the rule of
// a POSIX TZ string, which a file's footer holds too. Given the bytes, it answers the offset
// from UTC at any moment; the calendar (calendar.h) breaks the moment down. It needs no
// library and reads nothing itself: the platform finds the file and hands its bytes over.
#ifndef DUOCHK_ZONE_H
#define DUOCHK_ZONE_H

#include <stddef.h>
#include <stdint.h>

namespace zone {

/// The day in a year on which a rule changes the clock, and the local time of day.
struct ClockChange {
  enum Form : unsigned char {
    MonthWeekDay, ///< "Mm.w.d": weekday d of week w (5: the last) of month m
    Julian,       ///< "Jn": day n from 1 to 365, 29 February never counted
    DayFromZero,  ///< "n": day n from 0 to 365, 29 February counted
  };
  Form Kind = MonthWeekDay;
  int Month = 0;    ///< 1 to 12
  int Week = 0;     ///< 1 to 5
  int WeekDay = 0;  ///< 0 (Sunday) to 6
  int Day = 0;      ///< for Julian and DayFromZero
  int32_t Time = 0; ///< seconds after midnight of the local time then in force
};

/// A rule as a TZ string writes it: standard time, and perhaps daylight saving time with the
/// two changes between them. Offsets are seconds east of UTC.
struct Rule {
  int32_t Standard = 0;
  int32_t Daylight = 0;
  bool HasDaylight = false;
  ClockChange Start; ///< to daylight saving time, told in standard time
  ClockChange End;   ///< back to standard time, told in daylight saving time
};

/// A zone: the transitions of a file, each to a local time type, and the rule that holds from
/// the last transition on (for all times when there are none). A zone of a rule alone has no
/// transitions.
struct Zone {
  const unsigned char *Times = nullptr;   ///< the transitions, TimeBytes each, in order
  const unsigned char *Indices = nullptr; ///< each transition's type
  const unsigned char *Types = nullptr;   ///< six bytes each: the offset, daylight, abbreviation
  uint32_t Transitions = 0;
  uint32_t TimeBytes = 8; ///< 4 in a file of the first version, 8 after
  bool HasRule = false;   ///< false: the last transition's type stays (type 0 if none)
  Rule Footer;
};

/// Reads the TZ rule string of Length bytes at Text ("EST5EDT,M3.2.0,M11.1.0", "<+03>-3") into
/// Into: false unless the whole string is one sound rule. A rule with daylight saving time but
/// no changes changes on the second Sunday in March and the first in November, at 2:00.
bool ReadRule(const char *Text, size_t Length, Zone &Into);

/// Reads the zone file of Size bytes at Bytes into Into, which then points into the bytes:
/// false unless every count, index and offset lies inside the file, and the footer, where the
/// version has one, is empty or a sound rule.
bool ReadFile(const unsigned char *Bytes, size_t Size, Zone &Into);

/// The offset east of UTC that Zone gives at Time, in seconds since 1970 (UTC).
int32_t OffsetAt(const Zone &Zone, int64_t Time);

/// What gives a zone's offset around a moment: the stretch of its table between two
/// transitions, in which the offset stays as it is, or from the last transition on the rule.
/// One left as made holds no moment.
struct Holding {
  int64_t From = 0;    ///< the stretch's first moment (INT64_MIN when none comes before)
  int64_t Until = 0;   ///< the moment just past its last (INT64_MAX when none comes after)
  int32_t Offset = 0;  ///< the offset throughout the stretch, unless ByRule
  bool ByRule = false; ///< the zone's rule gives each moment's offset from From on
};

/// The stretch of Zone that holds Time: so that a moment in it needs the table no more.
Holding HoldingAt(const Zone &Zone, int64_t Time);

} // namespace zone

#endif
