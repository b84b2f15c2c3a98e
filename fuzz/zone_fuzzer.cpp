// The zone module on arbitrary input: input that begins as a zone file does ("TZif") is read
// as one; any other is a TZ rule string, read alone and as the footer of a small zone file.
// Whatever is read as sound must give, at every moment tried, the offset that a second,
// deliberately plain reading gives: a linear scan of the transitions, and for a rule the list
// of every change it makes in the years around the moment, each found by walking the calendar
// a day at a time, of which the last before the moment sets the clock. Neither reading may
// read outside the input.
#include "zone.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

bool IsLeap(std::int64_t Year) {
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

/// Days from 1 January 1970 to 1 January of Year, a year at a time.
std::int64_t DaysToYear(std::int64_t Year) {
  std::int64_t Days = 0;
  for (std::int64_t Each = 1970; Each < Year; ++Each) {
    Days += IsLeap(Each) ? 366 : 365;
  }
  for (std::int64_t Each = Year; Each < 1970; ++Each) {
    Days -= IsLeap(Each) ? 366 : 365;
  }
  return Days;
}

/// The local moment of Change in Year, found by walking the year's days.
std::int64_t LocalMoment(const zone::ClockChange &Change, std::int64_t Year) {
  int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (IsLeap(Year)) {
    Lengths[1] = 29;
  }
  std::int64_t Day = DaysToYear(Year);
  if (Change.Kind == zone::ClockChange::DayFromZero) {
    Day += Change.Day;
  } else if (Change.Kind == zone::ClockChange::Julian) {
    int Counted = 0;
    for (int Month = 0; Month < 12 && Counted < Change.Day; ++Month) {
      for (int Date = 1; Date <= Lengths[Month] && Counted < Change.Day; ++Date, ++Day) {
        if (!(Month == 1 && Date == 29)) {
          ++Counted;
        }
      }
    }
    --Day; // the walk went one past the day it counted last
  } else {
    for (int Month = 0; Month < Change.Month - 1; ++Month) {
      Day += Lengths[Month];
    }
    std::vector<std::int64_t> Matching;
    for (int Date = 0; Date < Lengths[Change.Month - 1]; ++Date) {
      if (((Day + Date) % 7 + 7 + 4) % 7 == Change.WeekDay) {
        Matching.push_back(Day + Date);
      }
    }
    Day =
        Matching[std::min<std::size_t>(static_cast<std::size_t>(Change.Week), Matching.size()) - 1];
  }
  return Day * 86400 + Change.Time;
}

/// A change of the clock that a rule makes: when, in UTC, the offset it sets from then on, and
/// its place in the order the rule makes its changes (year by year, in each the change to
/// daylight saving time and then the one back), which decides between two at one moment.
struct Change {
  std::int64_t At;
  std::int64_t Order;
  std::int32_t Offset;
};

/// The offset at Time by the list of every change the rule makes in the years around it, in
/// the order they happen: the last change at or before Time set the clock.
std::int32_t RuleOffset(const zone::Rule &Rule, std::int64_t Time) {
  if (!Rule.HasDaylight) {
    return Rule.Standard;
  }
  // Every 400 years the calendar repeats, weekdays and all.
  const std::int64_t Era = 146097LL * 86400;
  const std::int64_t Moment = (Time % Era + Era) % Era;
  std::int64_t Year = 1970;
  for (std::int64_t Next = 365 * 86400; Next <= Moment;
       Next += (IsLeap(Year + 1) ? 366 : 365) * 86400) {
    ++Year;
  }
  // A change lies at most a week and a day from its own year: the changes of three years on
  // either side hold every one that can come last before a moment of this year.
  std::vector<Change> Changes;
  for (std::int64_t Each = Year - 3; Each <= Year + 3; ++Each) {
    Changes.push_back({LocalMoment(Rule.Start, Each) - Rule.Standard, 2 * Each, Rule.Daylight});
    Changes.push_back({LocalMoment(Rule.End, Each) - Rule.Daylight, 2 * Each + 1, Rule.Standard});
  }
  std::sort(Changes.begin(), Changes.end(), [](const Change &A, const Change &B) {
    return A.At != B.At ? A.At < B.At : A.Order < B.Order;
  });
  std::int32_t Offset = Changes.front().Offset; // never kept: the first change is years back
  for (const Change &Each : Changes) {
    if (Each.At <= Moment) {
      Offset = Each.Offset;
    }
  }
  return Offset;
}

std::uint32_t Be32(const unsigned char *At) {
  return static_cast<std::uint32_t>(At[0]) << 24 | static_cast<std::uint32_t>(At[1]) << 16 |
         static_cast<std::uint32_t>(At[2]) << 8 | At[3];
}

std::int64_t Transition(const zone::Zone &Zone, std::uint32_t Index) {
  const unsigned char *At = Zone.Times + static_cast<std::size_t>(Index) * Zone.TimeBytes;
  if (Zone.TimeBytes == 4) {
    return static_cast<std::int32_t>(Be32(At));
  }
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(Be32(At)) << 32 | Be32(At + 4));
}

std::int32_t TypeOffset(const zone::Zone &Zone, unsigned Type) {
  return static_cast<std::int32_t>(Be32(Zone.Types + 6 * Type));
}

/// The offset at Time by a scan of every transition.
std::int32_t PlainOffset(const zone::Zone &Zone, std::int64_t Time) {
  long Last = -1;
  for (std::uint32_t Each = 0; Each < Zone.Transitions; ++Each) {
    if (Transition(Zone, Each) <= Time) {
      Last = static_cast<long>(Each);
    }
  }
  if (Zone.Transitions == 0) {
    return Zone.HasRule ? RuleOffset(Zone.Footer, Time) : TypeOffset(Zone, 0);
  }
  if (Last < 0) {
    return TypeOffset(Zone, 0);
  }
  if (static_cast<std::uint32_t>(Last) == Zone.Transitions - 1 && Zone.HasRule) {
    return RuleOffset(Zone.Footer, Time);
  }
  return TypeOffset(Zone, Zone.Indices[Last]);
}

/// The moments tried: the ends of time, each transition and its neighbours, each change of
/// the rule in some years and its neighbours, and a moment the input gives.
std::vector<std::int64_t> Moments(const zone::Zone &Zone, const std::uint8_t *Data,
                                  std::size_t Size) {
  std::vector<std::int64_t> Times = {std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max(),
                                     -1,
                                     0,
                                     -2208988800, // 1900
                                     1704067200,  // 2024
                                     4102444800}; // 2100
  const auto Around = [&Times](std::int64_t At) {
    Times.push_back(At);
    if (At > std::numeric_limits<std::int64_t>::min()) {
      Times.push_back(At - 1);
    }
    if (At < std::numeric_limits<std::int64_t>::max()) {
      Times.push_back(At + 1);
    }
  };
  for (std::uint32_t Each = 0; Each < Zone.Transitions && Each < 64; ++Each) {
    Around(Transition(Zone, Each));
  }
  if (Zone.HasRule && Zone.Footer.HasDaylight) {
    for (const std::int64_t Year : {1969, 1970, 2024, 2038, 2369}) {
      for (const zone::ClockChange *Change : {&Zone.Footer.Start, &Zone.Footer.End}) {
        for (const std::int32_t Offset : {Zone.Footer.Standard, Zone.Footer.Daylight}) {
          Around(LocalMoment(*Change, Year) - Offset);
        }
      }
    }
  }
  if (Size >= 8) {
    std::int64_t Given = 0;
    std::memcpy(&Given, Data + Size - 8, 8);
    Times.push_back(Given);
  }
  return Times;
}

/// The stretch that HoldingAt gives for Time holds Time, and at its ends the plain reading
/// agrees with it: the table's offset throughout, or the rule alone from its first moment on,
/// as a lookup that keeps the stretch takes it for a later moment.
void CheckHolding(const zone::Zone &Zone, std::int64_t Time) {
  const zone::Holding Held = zone::HoldingAt(Zone, Time);
  constexpr std::int64_t Last = std::numeric_limits<std::int64_t>::max();
  if (Time < Held.From || (Time >= Held.Until && Held.Until != Last) || Held.From > Held.Until) {
    std::abort();
  }
  zone::Zone RuleAlone;
  RuleAlone.HasRule = Zone.HasRule;
  RuleAlone.Footer = Zone.Footer;
  const std::int64_t Ends[] = {Held.From, Time, Held.Until == Last ? Last : Held.Until - 1};
  for (const std::int64_t At : Ends) {
    const std::int32_t Kept = Held.ByRule ? zone::OffsetAt(RuleAlone, At) : Held.Offset;
    if (Kept != PlainOffset(Zone, At)) {
      std::abort();
    }
  }
}

void Check(const zone::Zone &Zone, const std::uint8_t *Data, std::size_t Size) {
  for (const std::int64_t Time : Moments(Zone, Data, Size)) {
    if (zone::OffsetAt(Zone, Time) != PlainOffset(Zone, Time)) {
      std::abort();
    }
    CheckHolding(Zone, Time);
  }
}

/// A zone file of the second version with one transition, in 1970, and Rule as its footer.
std::vector<unsigned char> WithFooter(const std::uint8_t *Rule, std::size_t Size) {
  const auto Header = [](std::uint8_t Transitions) {
    std::vector<unsigned char> Bytes = {'T', 'Z', 'i', 'f', '2'};
    Bytes.resize(20 + 12, 0);
    Bytes.insert(Bytes.end(), {0, 0, 0, Transitions, 0, 0, 0, 2, 0, 0, 0, 4});
    return Bytes;
  };
  std::vector<unsigned char> File = Header(0);
  File.insert(File.end(), {0, 0, 0, 0, 0, 0, 0, 0, 14, 16, 1, 0, 'A', 'B', 'C', 0});
  const std::vector<unsigned char> Second = Header(1);
  File.insert(File.end(), Second.begin(), Second.end());
  File.insert(File.end(), {0, 0, 0, 0, 0, 0, 0, 0, 1});
  File.insert(File.end(), {0, 0, 0, 0, 0, 0, 0, 0, 14, 16, 1, 0, 'A', 'B', 'C', 0, '\n'});
  File.insert(File.end(), Rule, Rule + Size);
  File.push_back('\n');
  return File;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  // Each reading gets a copy of its own bytes, so that a read past them is seen.
  zone::Zone Zone;
  if (Size >= 4 && std::memcmp(Data, "TZif", 4) == 0) {
    const std::vector<unsigned char> File(Data, Data + Size);
    if (zone::ReadFile(File.data(), File.size(), Zone)) {
      Check(Zone, Data, Size);
    }
    return 0;
  }
  const std::vector<char> Text(Data, Data + Size);
  if (zone::ReadRule(Text.data(), Text.size(), Zone)) {
    Check(Zone, Data, Size);
  }
  const std::vector<unsigned char> File = WithFooter(Data, Size);
  if (zone::ReadFile(File.data(), File.size(), Zone)) {
    Check(Zone, Data, Size);
  }
  return 0;
}
