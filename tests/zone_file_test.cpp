// Zone files that the C library would trust to its harm: counts that run past the end, a
// second header that lies, a footer without its line feeds. Each is an unknown zone, which
// is UTC, and never a crash; a sound copy of a real zone file keeps its rules.
#include "fixture.h"
#include "helpers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using duochk_test::RunCase;
using duochk_test::RunOptions;

namespace {

/// The zone file that the sound rows copy.
const fs::path NewYork = "/usr/share/zoneinfo/America/New_York";

/// The zone file with leap seconds that a row copies, in the system's zone folder.
const char LeapZone[] = "right/America/New_York";

/// The system's zone folder.
fs::path Folder() {
  return NewYork.parent_path().parent_path();
}

std::string Be32(std::uint32_t Value) {
  return {static_cast<char>(Value >> 24), static_cast<char>(Value >> 16),
          static_cast<char>(Value >> 8), static_cast<char>(Value)};
}

/// A zone header: the magic, a version byte, 15 reserved bytes and the six counts (UT and
/// standard indicators, leap seconds, transitions, types, abbreviation bytes).
std::string Header(char Version, std::uint32_t UtCount, std::uint32_t StdCount, std::uint32_t Leaps,
                   std::uint32_t Times, std::uint32_t Types, std::uint32_t Chars) {
  return "TZif" + std::string(1, Version) + std::string(15, '\0') + Be32(UtCount) + Be32(StdCount) +
         Be32(Leaps) + Be32(Times) + Be32(Types) + Be32(Chars);
}

/// The count at Index (0 to 5) of the header at Offset in Zone.
std::uint32_t CountAt(const std::string &Zone, std::size_t Offset, int Index) {
  std::uint32_t Value = 0;
  for (int Byte = 0; Byte < 4; ++Byte) {
    Value = Value << 8 | static_cast<unsigned char>(Zone[Offset + 20 + 4 * Index + Byte]);
  }
  return Value;
}

/// Where the second header of a version-2 Zone begins: after the first header's data.
std::size_t SecondHeader(const std::string &Zone) {
  const std::size_t Times = CountAt(Zone, 0, 3);
  return 44 + Times * 5 + CountAt(Zone, 0, 4) * 6 + CountAt(Zone, 0, 5) + CountAt(Zone, 0, 2) * 8 +
         CountAt(Zone, 0, 1) + CountAt(Zone, 0, 0);
}

/// A local time type of a crafted zone: its offset east of UTC and its daylight flag.
struct Type {
  std::int32_t Offset;
  unsigned char Daylight;
};

/// A zone file of Version ('\0' for the first) with the Transitions (a time and its type) and
/// the Types, all sharing the abbreviation "ABC"; from the second version on the data come
/// again with 64-bit times, and Footer follows as it is given (line feeds included).
std::string CraftedZone(char Version, const std::vector<std::pair<std::int64_t, int>> &Transitions,
                        const std::vector<Type> &Types, const std::string &Footer = "") {
  const auto Data = [&](int TimeBytes) {
    std::string Bytes = Header(Version, 0, 0, 0, static_cast<std::uint32_t>(Transitions.size()),
                               static_cast<std::uint32_t>(Types.size()), 4);
    for (const auto &[Time, Index] : Transitions) {
      if (TimeBytes == 8) {
        Bytes += Be32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(Time) >> 32));
      }
      Bytes += Be32(static_cast<std::uint32_t>(Time));
    }
    for (const auto &Each : Transitions) {
      Bytes += static_cast<char>(Each.second);
    }
    for (const Type &Each : Types) {
      Bytes += Be32(static_cast<std::uint32_t>(Each.Offset)) + static_cast<char>(Each.Daylight) +
               std::string(1, '\0');
    }
    return Bytes + std::string("ABC\0", 4);
  };
  return Version == '\0' ? Data(4) : Data(4) + Data(8) + Footer;
}

/// A small sound zone, but for its Footer: one transition, in 1970, to UTC+1.
std::string OneHourZone(const std::string &Footer) {
  return CraftedZone('2', {{0, 1}}, {{0, 0}, {3600, 0}}, Footer);
}

/// The dated files, and beside them in zones/ the zone files of the rows.
class ZoneFiles : public duochk_test::DatedFiles {
protected:
  static void SetUpTestSuite() {
    DatedFiles::SetUpTestSuite();
    std::ifstream In(NewYork, std::ios::binary);
    Real = std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    if (Real.compare(0, 5, "TZif2") != 0) {
      Real.clear();
      return; // each row skips
    }
    const fs::path Zones = Dir / "zones";
    fs::create_directory(Zones);
    Put("new_york", Real);
    Put("counts_past_end", Header('2', 0, 0, 0, 0x100000, 1, 4) + std::string(64, '\0'));
    Put("every_count_ff", Header('2', ~0u, ~0u, ~0u, ~0u, ~0u, ~0u) + std::string(64, '\0'));
    std::string Lying = Real;
    Lying.replace(SecondHeader(Real) + 32, 4, Be32(0xffffff)); // its transitions
    Put("second_header_lies", Lying);
    Put("truncated", Real.substr(0, Real.size() - 10));
    Put("zeros", std::string(4096, '\0'));
    Put("footer_without_line_feeds", OneHourZone("EST5"));
    Put("one_hour", OneHourZone("\nABC-1\n"));
    // Daylight saving time an hour ahead of UTC, by rules that a.txt's day (26 August 1995,
    // the 238th) falls on.
    Put("day_of_year_rule", OneHourZone("\nAAA0BBB,J238/9,J300\n"));
    Put("day_from_zero_rule", OneHourZone("\nAAA0BBB,237/9,238/9\n"));
    Put("southern_rule", OneHourZone("\nAAA0BBB,J300,J238/10\n"));
    Put("last_weekday_rule", OneHourZone("\nAAA0BBB,M8.5.0/-15,M10.1.0\n"));
    Put("month_13_rule", OneHourZone("\nAAA0BBB,M13.1.0,M10.1.0\n"));
    // UTC+1 from 1970 and UTC+2 from 1973 on, with no rule after that.
    Put("empty_footer",
        CraftedZone('2', {{0, 1}, {100000000, 2}}, {{0, 0}, {3600, 0}, {7200, 0}}, "\n\n"));
    // Local mean time (-0:16:08) until 2000-01-01 01:00 UTC, then UTC by a rule.
    Put("one_transition", CraftedZone('2', {{946688400, 1}}, {{-968, 0}, {0, 0}}, "\nGMT0\n"));
    Put("first_version", CraftedZone('\0', {{0, 1}}, {{0, 0}, {3600, 0}}));
    Put("no_transitions_daylight_rule", CraftedZone('2', {}, {{0, 0}}, "\nAAA0BBB,J238/9,J300\n"));
    Put("permanent_daylight_time",
        CraftedZone('2', {{0, 1}}, {{0, 0}, {-14400, 1}}, "\nEST5EDT,0/0,J365/25\n"));
    Put("version_1_byte", OneHourZone("\nABC-1\n").replace(4, 1, "1"));
    Put("transitions_out_of_order",
        CraftedZone('2', {{100000000, 1}, {0, 0}}, {{0, 0}, {3600, 0}}, "\nABC-1\n"));
    Put("daylight_flag_2", CraftedZone('2', {{0, 1}}, {{0, 0}, {3600, 2}}, "\nABC-1\n"));
    Put("hours_past_a_week_rule", OneHourZone("\nAAA0BBB,M3.2.0/168,M10.1.0\n"));
    std::string Abbreviations = Real;
    const std::size_t Second = SecondHeader(Real);
    const std::size_t Types = Second + 44 + CountAt(Real, Second, 3) * 9;
    for (std::uint32_t Type = 0; Type < CountAt(Real, Second, 4); ++Type) {
      Abbreviations[Types + 6 * Type + 5] = '\xff';
    }
    Put("abbreviation_out_of_range", Abbreviations);
    Put("empty", "");
    std::ifstream Leaps(Folder() / LeapZone, std::ios::binary);
    if (Leaps) {
      Put("right_new_york",
          std::string(std::istreambuf_iterator<char>(Leaps), std::istreambuf_iterator<char>()));
    }
    ASSERT_EQ(mkfifo((Zones / "fifo").c_str(), 0600), 0);
  }

  static void Put(const std::string &Name, const std::string &Bytes) {
    std::ofstream(Dir / "zones" / Name, std::ios::binary) << Bytes;
  }

  static std::string Real;
};

std::string ZoneFiles::Real;

class ZoneFile : public ZoneFiles, public testing::WithParamInterface<RunCase> {};

TEST_P(ZoneFile, IsReadOnlyWhenSound) {
  if (Real.empty()) {
    GTEST_SKIP() << NewYork << " is not a version-2 zone file (tzdata)";
  }
  if (GetParam().Name == "leap_second_zone" && !fs::exists(Dir / "zones/right_new_york")) {
    GTEST_SKIP() << "no " << LeapZone << " in " << Folder();
  }
  duochk_test::ExpectRun(GetParam(), Dir);
}

/// The files (a.txt and y2k.dat unless given) in the zone TZ, which names a file in the run's
/// folder. Two names that differ answer 1, the same twice 0.
RunCase InZone(const char *Name, const char *Tz, const std::string &Out,
               const std::vector<std::string> &Args = {"a.txt", "y2k.dat"}) {
  RunOptions Options;
  Options.Env = {{"TZ", Tz}};
  return {Name, Args, Out, Args[0] == Args[1] ? 0 : 1, Options};
}

const std::string AsUtc = "A.TXT          1234  08-26-95  9:05a\n"
                          "Y2K.DAT        1234  01-01-100  12:00a\n"
                          "Return Code: 1\n";
const std::string AsDaylightFromNine = "A.TXT          1234  08-26-95  10:05a\n"
                                       "Y2K.DAT        1234  01-01-100  12:00a\n"
                                       "Return Code: 1\n";
const std::string AsNewYork = "A.TXT          1234  08-26-95  5:05a\n"
                              "Y2K.DAT        1234  12-31-99  7:00p\n"
                              "Return Code: 1\n";

// A path names the file as it is, with or without the colon. /proc/self/cwd is the run's
// folder: a sound zone is named by an absolute path, since a path that begins with "." is
// taken from the current folder by musl but from the zone folder by glibc. An unsound one is
// UTC either way.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneFile,
    testing::Values(
        InZone("sound_copy_keeps_its_rules", "/proc/self/cwd/zones/new_york", AsNewYork),
        InZone("sound_copy_after_a_colon", ":/proc/self/cwd/zones/new_york", AsNewYork),
        // A name is looked up in the zone folder, unless it could climb out of it.
        InZone("sound_zone_by_name", "America/New_York", AsNewYork),
        InZone("name_with_dots_is_unknown", "America/../America/New_York", AsUtc),
        InZone("small_sound_zone", "/proc/self/cwd/zones/one_hour",
               "A.TXT          1234  08-26-95  10:05a\n"
               "Y2K.DAT        1234  01-01-100  1:00a\n"
               "Return Code: 1\n"),
        // With leap seconds and more after its times than one small read takes. Half a minute
        // past, so that a C library that counts the leap seconds shows the same minute.
        InZone("leap_second_zone", "/proc/self/cwd/zones/right_new_york",
               "SECS.TXT        1234  08-26-95  5:05a\n"
               "SECS.TXT        1234  08-26-95  5:05a\n"
               "Return Code: 0\n",
               {"secs.txt", "secs.txt"}),
        // From the last transition on, the footer's rule: a day counted from 1 without 29
        // February (the 238th: 26 August), from 0 (day 237, 26 August again, to the next at
        // 9:00 of daylight saving time), a rule that ends in its daylight saving time before it
        // starts, and the last Sunday of August at -15:00 (the Saturday, at 9:00).
        InZone("day_of_year_rule", "/proc/self/cwd/zones/day_of_year_rule", AsDaylightFromNine),
        InZone("day_from_zero_rule", "/proc/self/cwd/zones/day_from_zero_rule", AsDaylightFromNine),
        InZone("southern_rule", "/proc/self/cwd/zones/southern_rule",
               "A.TXT          1234  08-26-95  9:05a\n"
               "Y2K.DAT        1234  01-01-100  1:00a\n"
               "Return Code: 1\n"),
        InZone("last_weekday_rule", "/proc/self/cwd/zones/last_weekday_rule", AsDaylightFromNine),
        // With an empty footer the last transition's type stays; before the first transition
        // the first type holds, also when there is a single transition; a file of the first
        // version has its 32-bit data only; a rule without transitions holds at every time.
        InZone("empty_footer_keeps_the_last_type", "/proc/self/cwd/zones/empty_footer",
               "A.TXT          1234  08-26-95  11:05a\n"
               "Y2K.DAT        1234  01-01-100  2:00a\n"
               "Return Code: 1\n"),
        InZone("first_type_before_a_single_transition", "/proc/self/cwd/zones/one_transition",
               "A.TXT          1234  08-26-95  8:48a\n"
               "Y2K.DAT        1234  12-31-99  11:43p\n"
               "Return Code: 1\n"),
        InZone("first_version_file", "/proc/self/cwd/zones/first_version",
               "A.TXT          1234  08-26-95  10:05a\n"
               "Y2K.DAT        1234  01-01-100  1:00a\n"
               "Return Code: 1\n"),
        InZone("rule_without_transitions", "/proc/self/cwd/zones/no_transitions_daylight_rule",
               AsDaylightFromNine),
        InZone("permanent_daylight_time", "/proc/self/cwd/zones/permanent_daylight_time",
               "A.TXT          1234  08-26-95  5:05a\n"
               "Y2K.DAT        1234  12-31-99  8:00p\n"
               "Return Code: 1\n"),
        InZone("version_1_byte", "./zones/version_1_byte", AsUtc),
        InZone("transitions_out_of_order", "./zones/transitions_out_of_order", AsUtc),
        InZone("daylight_flag_2", "./zones/daylight_flag_2", AsUtc),
        InZone("month_13_rule", "./zones/month_13_rule", AsUtc),
        InZone("hours_past_a_week_rule", "./zones/hours_past_a_week_rule", AsUtc),
        InZone("counts_past_end", "./zones/counts_past_end", AsUtc),
        InZone("counts_past_end_after_a_colon", ":./zones/counts_past_end", AsUtc),
        InZone("counts_past_end_by_absolute_path", "/proc/self/cwd/zones/counts_past_end", AsUtc),
        InZone("every_count_ff", "./zones/every_count_ff", AsUtc),
        InZone("second_header_lies", "./zones/second_header_lies", AsUtc),
        InZone("truncated", "./zones/truncated", AsUtc), InZone("zeros", "./zones/zeros", AsUtc),
        InZone("footer_without_line_feeds", "./zones/footer_without_line_feeds", AsUtc),
        InZone("abbreviation_out_of_range", "./zones/abbreviation_out_of_range", AsUtc),
        InZone("empty_file", "./zones/empty", AsUtc),
        InZone("fifo_is_never_waited_on", "./zones/fifo", AsUtc),
        InZone("directory", "./zones", AsUtc), InZone("missing", "./zones/missing", AsUtc)),
    duochk_test::CaseName);

// An unknown zone's times are worked out by the program's own calendar: they must be those of
// the C library's UTC, across leap days, centuries and times before 1970.
TEST_F(ZoneFiles, UnknownZoneShowsTheTimesOfUtc) {
  const std::int64_t Times[] = {
      -2147483648LL,                                 // 1901-12-13 20:45:52
      duochk_test::UtcTime(1960, 2, 29, 23, 59, 59), // a leap day before 1970
      -1,
      0,
      duochk_test::UtcTime(1999, 12, 31, 23, 59, 59),
      duochk_test::UtcTime(2000, 2, 29, 12, 0, 0),
      duochk_test::UtcTime(2000, 3, 1, 0, 0, 0),
      duochk_test::UtcTime(2100, 2, 28, 23, 59, 0), // 2100 has no leap day
      duochk_test::UtcTime(2100, 3, 1, 0, 0, 0),
      duochk_test::UtcTime(2400, 2, 29, 7, 30, 0),
  };
  RunOptions Unknown;
  Unknown.Env = {{"TZ", "./zones/zeros"}};
  for (const std::int64_t Time : Times) {
    const std::string Name = "at" + std::to_string(Time);
    std::ofstream(Dir / Name) << "x";
    duochk_test::SetMTime(Dir / Name, Time);
    const duochk_test::RunResult Utc = duochk_test::RunDuochk({Name, Name}, Dir);
    ASSERT_EQ(Utc.ExitCode, 0) << Utc.Out;
    EXPECT_EQ(duochk_test::RunDuochk({Name, Name}, Dir, Unknown).Out, Utc.Out) << Time;
  }
}

/// The date and time of Time in the zone file Path, as an information line shows them, by the
/// tests' own C library.
std::string LocalAsShown(const fs::path &Path, std::int64_t Time) {
  setenv("TZ", Path.c_str(), 1);
  tzset();
  const time_t At = static_cast<time_t>(Time);
  std::tm Local{};
  localtime_r(&At, &Local);
  char Shown[64];
  std::snprintf(Shown, sizeof Shown, "%02d-%02d-%02d  %d:%02d%c", Local.tm_mon + 1, Local.tm_mday,
                Local.tm_year, Local.tm_hour % 12 == 0 ? 12 : Local.tm_hour % 12, Local.tm_min,
                Local.tm_hour < 12 ? 'a' : 'p');
  return Shown;
}

// No zone file of the system is taken for unsound, and each gives the times that the tests'
// own C library gives for it: before its table (1902, the earliest time that every file system
// keeps, before most zones' first change), within it (1995, 2024) and past it, by
// its footer's rule (2060). Half a minute past, so that a C library that counts the leap
// seconds of the zones in right/ shows the same minute. posix/ and right/ are swept too but
// under an emulator, where a run is slow.
TEST_F(ZoneFiles, EverySystemZoneFileKeepsItsRules) {
  const std::pair<const char *, std::int64_t> Files[] = {
      {"early", duochk_test::UtcTime(1902, 1, 1, 12, 0, 30)},
      {"secs.txt", duochk_test::UtcTime(1995, 8, 26, 9, 5, 30)},
      {"now", duochk_test::UtcTime(2024, 1, 15, 17, 30, 30)},
      {"late", duochk_test::UtcTime(2060, 7, 1, 3, 45, 30)}};
  for (const auto &[Name, Time] : Files) {
    std::ofstream(Dir / Name) << std::string(1234, 'x');
    duochk_test::SetMTime(Dir / Name, Time);
  }
  // Under an emulator, where a run is slow, the times before and past the table alone.
  const std::vector<std::pair<int, int>> Pairs =
      DUOCHK_EMULATED ? std::vector<std::pair<int, int>>{{0, 3}}
                      : std::vector<std::pair<int, int>>{{0, 1}, {2, 3}};
  int Zones = 0;
  for (auto Entry = fs::recursive_directory_iterator(Folder());
       Entry != fs::recursive_directory_iterator(); ++Entry) {
    if (DUOCHK_EMULATED && Entry.depth() == 0 &&
        (Entry->path().filename() == "right" || Entry->path().filename() == "posix")) {
      Entry.disable_recursion_pending();
      continue;
    }
    std::ifstream In(Entry->path(), std::ios::binary);
    char Magic[4] = {};
    if (!Entry->is_regular_file() || Entry->is_symlink() || !In.read(Magic, 4) ||
        std::string(Magic, 4) != "TZif") {
      continue;
    }
    ++Zones;
    RunOptions Options;
    Options.Env = {{"TZ", Entry->path().c_str()}};
    for (const auto &[First, Second] : Pairs) {
      const duochk_test::RunResult Run =
          duochk_test::RunDuochk({Files[First].first, Files[Second].first}, Dir, Options);
      const std::size_t Width =
          std::max(std::strlen(Files[First].first), std::strlen(Files[Second].first)) + 1;
      const auto Line = [&](int File) {
        std::string Name = Files[File].first;
        for (char &Letter : Name) {
          Letter = static_cast<char>(std::toupper(static_cast<unsigned char>(Letter)));
        }
        Name.resize(Width, ' ');
        return Name + "       1234  " + LocalAsShown(Entry->path(), Files[File].second) + "\n";
      };
      EXPECT_EQ(Run.Out.substr(0, Run.Out.rfind("Return")), Line(First) + Line(Second))
          << Entry->path();
    }
  }
  unsetenv("TZ");
  if (Zones == 0) {
    GTEST_SKIP() << "no zone files in " << Folder() << " (tzdata)";
  }
}

} // namespace
