// The proleptic Gregorian calendar, counted in days from 1 January 1970: the one home of
// civil-date arithmetic for the core, the zone rules and the platform layers. It needs no
// library. Each function takes the integer type it counts in: 32 bits where the processor has
// no 64-bit division (DOS) and the dates are near, 64 bits for any moment a file can carry.
#ifndef DUOCHK_CALENDAR_H
#define DUOCHK_CALENDAR_H

#include <stdint.h>

namespace calendar {

/// A date: the year, the month from 0 (January) to 11, and the day of the month from 1.
template <typename Int>
struct Date {
  Int Year;
  Int Mon;
  Int Day;
};

/// Days in a 400-year era, after which the calendar repeats, weekdays included.
constexpr int32_t EraDays = 146097;

/// Days from 1 March of year 0 to 1 January 1970.
constexpr int32_t EpochFromMarch0 = 719468;

/// Value divided by By (positive), rounded toward minus infinity.
template <typename Int>
constexpr Int FloorDiv(Int Value, Int By) {
  return Value >= 0 ? Value / By : -((-Value + By - 1) / By);
}

/// True for a year with 29 February.
template <typename Int>
constexpr bool IsLeapYear(Int Year) {
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

/// Days in Mon (0 to 11) of Year.
template <typename Int>
constexpr Int MonthDays(Int Year, Int Mon) {
  constexpr unsigned char Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Days[Mon] + (Mon == 1 && IsLeapYear(Year) ? 1 : 0);
}

/// Days from 1 January 1970 to Day (from 1) of Mon (0 to 11) of Year. The years are taken to
/// begin on 1 March, so that a leap day comes last in its year.
template <typename Int>
constexpr Int DaysFromCivil(Int Year, Int Mon, Int Day) {
  const Int Y = Mon < 2 ? Year - 1 : Year;
  const Int Era = FloorDiv<Int>(Y, 400);
  const Int YearOfEra = Y - Era * 400;
  const Int MarchMon = Mon < 2 ? Mon + 10 : Mon - 2;
  const Int DayOfYear = (153 * MarchMon + 2) / 5 + Day - 1;
  const Int DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * EraDays + DayOfEra - EpochFromMarch0;
}

/// The date Days after 1 January 1970.
template <typename Int>
constexpr Date<Int> CivilFromDays(Int Days) {
  const Int FromMarch0 = Days + EpochFromMarch0;
  const Int Era = FloorDiv<Int>(FromMarch0, EraDays);
  const Int DayOfEra = FromMarch0 - Era * EraDays;
  const Int YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const Int DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const Int MarchMon = (5 * DayOfYear + 2) / 153;
  const Int Mon = MarchMon < 10 ? MarchMon + 2 : MarchMon - 10;
  return Date<Int>{Era * 400 + YearOfEra + (Mon < 2 ? 1 : 0), Mon,
                   DayOfYear - (153 * MarchMon + 2) / 5 + 1};
}

/// The weekday of the day Days after 1 January 1970 (a Thursday): 0 for Sunday to 6.
template <typename Int>
constexpr Int WeekDay(Int Days) {
  return Days - FloorDiv<Int>(Days + 4, 7) * 7 + 4;
}

} // namespace calendar

#endif
