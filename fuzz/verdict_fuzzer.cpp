// Whole runs of the program over fabricated file facts: a file given twice, two files with the
// same facts, and two that differ in one fact, under an option word of any letters. The same
// facts must agree; a changed fact must disagree exactly when the options choose it.
//
// Input: byte 0 the option word (bits: 1 d, 2 t, 4 s, 8 q, 16 f, 32 upper case, 64 no word,
// 128 a terminal); byte 1 the changed fact (low nibble: year, month, day, hour, minute,
// second, size, offset; bit 4: the record knows its offset; bit 5 unused; bit 6: a changed
// date comes with another offset); byte 2 the change (signed, 0 taken as 1); then the record:
// year (2 bytes), month, day, hour, minute, second (a byte each), offset in minutes (2 bytes,
// signed), size (8 bytes); the rest is the name.
#include "standin_platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Fact { Year, Month, Day, Hour, Minute, Second, Size, Offset, Count };

/// Seconds since 1970 for a date and time of the proleptic Gregorian calendar, the day of the
/// month allowed past the month's end as the fields allow it.
std::int64_t Seconds(const platform::DateTime &Tm) {
  const std::int64_t Y = 1900 + static_cast<std::int64_t>(Tm.tm_year) - (Tm.tm_mon < 2 ? 1 : 0);
  const std::int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const std::int64_t YearOfEra = Y - Era * 400;
  const std::int64_t Mon = Tm.tm_mon + 1;
  const std::int64_t DayOfYear = (153 * (Mon > 2 ? Mon - 3 : Mon + 9) + 2) / 5 + Tm.tm_mday - 1;
  const std::int64_t Days =
      Era * 146097 + YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear - 719468;
  const std::int64_t Local = Days * 86400 + Tm.tm_hour * 3600 + Tm.tm_min * 60 + Tm.tm_sec;
  return Local - (Tm.KnowsOffset ? Tm.tm_gmtoff : 0);
}

/// Which facts an option word chooses, in either case: "d", "t", "s" and "q" among the first
/// four bytes after the slash that are not "f", and "f" anywhere after it.
struct Choice {
  bool Dt = true, Tm = true, Sz = true, Quiet = false, Fat = false;
};

Choice Chosen(const std::string &Word) {
  Choice Is;
  if (Word.empty() || Word[0] != '/') {
    return Is;
  }
  std::string Letters;
  Is.Fat = false;
  for (std::size_t I = 1; I < Word.size(); ++I) {
    if (Word[I] == 'f' || Word[I] == 'F') {
      Is.Fat = true;
    } else if (Letters.size() < 4) {
      Letters += Word[I];
    }
  }
  const auto Has = [&Letters](char Lower) {
    return Letters.find(Lower) != std::string::npos ||
           Letters.find(static_cast<char>(Lower - 'a' + 'A')) != std::string::npos;
  };
  Is.Dt = Has('d');
  Is.Tm = Has('t');
  Is.Sz = Has('s');
  Is.Quiet = Has('q');
  if (!Is.Dt && !Is.Tm && !Is.Sz) {
    Is.Dt = Is.Tm = Is.Sz = true;
  }
  return Is;
}

/// Runs the program on Names in World and stops the fuzzer unless it answers Want, with the
/// lines and the return code when not quiet and nothing when quiet.
void Expect(standin::World &World, std::vector<std::string> Names, const std::string &Word,
            bool Quiet, int Want) {
  if (!Word.empty()) {
    Names.push_back(Word);
  }
  const int Got = standin::Run(World, Names);
  const std::string Last = "Return Code: " + std::to_string(Want) + "\n";
  const bool Shown =
      Quiet ? World.Output.empty()
            : World.Output.size() > Last.size() &&
                  World.Output.compare(World.Output.size() - Last.size(), Last.size(), Last) == 0;
  if (Got != Want || !Shown) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  constexpr std::size_t Head = 3 + 2 + 5 + 2 + 8;
  if (Size < Head) {
    return 0;
  }
  const unsigned Options = Data[0];
  const unsigned Change = Data[1];
  const int Delta = static_cast<std::int8_t>(Data[2]) == 0 ? 1 : static_cast<std::int8_t>(Data[2]);

  std::string Word;
  if ((Options & 64) == 0) {
    Word = "/";
    const char Letters[] = "dtsqf";
    for (int I = 0; I < 5; ++I) {
      if ((Options & (1U << I)) != 0) {
        Word += (Options & 32) != 0 ? static_cast<char>(Letters[I] - 'a' + 'A') : Letters[I];
      }
    }
  }
  const Choice Is = Chosen(Word);

  // A record of the calendar, as a platform gives one.
  platform::DateTime Tm{};
  std::int16_t Year = 0;
  std::memcpy(&Year, Data + 3, 2);
  Tm.tm_year = Year % 8000;
  Tm.tm_mon = Data[5] % 12;
  Tm.tm_mday = 1 + Data[6] % 31;
  Tm.tm_hour = Data[7] % 24;
  Tm.tm_min = Data[8] % 60;
  Tm.tm_sec = Data[9] % 60;
  std::int16_t OffsetMinutes = 0;
  std::memcpy(&OffsetMinutes, Data + 10, 2);
  Tm.tm_gmtoff = (OffsetMinutes % (26 * 60)) * 60;
  Tm.KnowsOffset = (Change & 16) != 0;
  std::uint64_t Sz = 0;
  std::memcpy(&Sz, Data + 12, 8);

  // A name the platform finds: no wildcard, no NUL, never a bare drive.
  std::string Name = "./";
  for (std::size_t I = Head; I < Size; ++I) {
    const char Byte = static_cast<char>(Data[I]);
    Name += (Byte == '?' || Byte == '*' || Byte == '\0') ? '_' : Byte;
  }
  const std::string Same = Name + "~same";
  const std::string Other = Name + "~other";

  // The one fact changed, and whether the options choose it.
  platform::DateTime Changed = Tm;
  std::uint64_t ChangedSz = Sz;
  bool Differs = false;
  const auto Wrap = [Delta](int Value, int Base, int Range) {
    return Base + ((Value - Base + Delta) % Range + Range) % Range;
  };
  switch (static_cast<Fact>((Change & 15) % static_cast<unsigned>(Fact::Count))) {
  case Fact::Year:
    Changed.tm_year += Delta;
    Differs = Is.Dt;
    break;
  case Fact::Month:
    Changed.tm_mon = Wrap(Tm.tm_mon, 0, 12);
    Differs = Is.Dt;
    break;
  case Fact::Day:
    Changed.tm_mday = Wrap(Tm.tm_mday, 1, 31);
    Differs = Is.Dt;
    break;
  case Fact::Hour:
    Changed.tm_hour = Wrap(Tm.tm_hour, 0, 24);
    Differs = Is.Tm;
    break;
  case Fact::Minute:
    Changed.tm_min = Wrap(Tm.tm_min, 0, 60);
    Differs = Is.Tm;
    break;
  case Fact::Second:
    Changed.tm_sec = Wrap(Tm.tm_sec, 0, 60);
    Differs = Is.Tm;
    break;
  case Fact::Size:
    // Changed in any byte, the top three bits of the size say which.
    ChangedSz += static_cast<std::uint64_t>(static_cast<std::int64_t>(Delta)) << (8 * (Sz >> 61));
    Differs = Is.Sz;
    break;
  case Fact::Offset:
    // On one date and clock, another offset is another moment: the hour repeated when clocks
    // go back. Where the offset is unknown it is no fact at all.
    Changed.tm_gmtoff += Delta * 60;
    Differs = Is.Tm && Tm.KnowsOffset;
    break;
  case Fact::Count:
    break;
  }
  // On another date another offset is only another season: the clock alone counts.
  const bool OtherDate =
      Changed.tm_year != Tm.tm_year || Changed.tm_mon != Tm.tm_mon || Changed.tm_mday != Tm.tm_mday;
  if ((Change & 64) != 0 && OtherDate) {
    Changed.tm_gmtoff += 3600;
  }
  // Within FAT's grain the dates and times agree; the size is another matter.
  const std::int64_t Apart = Seconds(Changed) - Seconds(Tm);
  if (Is.Fat && Apart >= -2 && Apart <= 2 && ChangedSz == Sz) {
    Differs = false;
  }

  standin::World World;
  World.Terminal = (Options & 128) != 0;
  World.Files = {{Name, Sz, Tm}, {Same, Sz, Tm}, {Other, ChangedSz, Changed}};
  Expect(World, {Name, Name}, Word, Is.Quiet, 0);
  Expect(World, {Name, Same}, Word, Is.Quiet, 0);
  Expect(World, {Same, Name}, Word, Is.Quiet, 0);
  const bool Unchanged = Changed.tm_year == Tm.tm_year && Changed.tm_mon == Tm.tm_mon &&
                         Changed.tm_mday == Tm.tm_mday && Changed.tm_hour == Tm.tm_hour &&
                         Changed.tm_min == Tm.tm_min && Changed.tm_sec == Tm.tm_sec &&
                         Changed.tm_gmtoff == Tm.tm_gmtoff && ChangedSz == Sz;
  if (!Unchanged) {
    Expect(World, {Name, Other}, Word, Is.Quiet, Differs ? 1 : 0);
    Expect(World, {Other, Name}, Word, Is.Quiet, Differs ? 1 : 0);
  }
  return 0;
}
