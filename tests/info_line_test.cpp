// The information lines: whole runs for what a user sees of them, and the line itself for what
// the stand-in platform never does (report a missing file's record, write to a terminal).
#include "duochk.h"
#include "helpers.h"
#include "names_shown.h"
#include "standin_runs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using duochk_test::At;

using names_shown::ExpectShows;
using names_shown::Output;

using duochk_test::RunCase;
using duochk_test::RunOptions;

/// A run in which only the file Name exists, with Size bytes, last changed at Time.
RunOptions Holding(const char *Name, std::uint64_t Size, const platform::DateTime &Time) {
  RunOptions Options;
  Options.Files = {{Name, Size, Time}};
  return Options;
}

/// Whole runs on the stand-in platform, each with the files of its own row: the line of a file
/// shown beside a missing file, which takes no part in the size column but widens the name
/// field when it is the longer name.
class InfoLines : public testing::TestWithParam<RunCase> {};

TEST_P(InfoLines, FormatNameSizeDateAndTime) {
  standin::ExpectRun(GetParam(), standin::World());
}

std::vector<RunCase> LineCases() {
  return {
      // Hours on the 12-hour clock; the year and the hour are always two blanks apart.
      {"midnight",
       {"a", "b"},
       "A           1  08-26-95  12:00a\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 1, At(1995, 8, 26, 0, 0))},
      {"morning",
       {"a", "b"},
       "A           1  08-26-95  9:05a\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 1, At(1995, 8, 26, 9, 5))},
      {"half_past_noon",
       {"a", "b"},
       "A           1  08-26-95  12:30p\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 1, At(1995, 8, 26, 12, 30))},
      {"afternoon",
       {"a", "b"},
       "A           1  08-26-95  1:05p\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 1, At(1995, 8, 26, 13, 5))},
      {"last_minute",
       {"a", "b"},
       "A           1  08-26-95  11:59p\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 1, At(1995, 8, 26, 23, 59))},
      // Years count from 1900 and are never wrapped to two digits.
      {"year_2000",
       {"a", "b"},
       "A           1  01-01-100  12:00a\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 1, At(2000, 1, 1, 0, 0))},
      {"year_2024",
       {"a", "b"},
       "A           1  12-31-124  1:02a\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 1, At(2024, 12, 31, 1, 2))},
      {"year_1999",
       {"a", "b"},
       "A           1  10-09-99  10:00a\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 1, At(1999, 10, 9, 10, 0))},
      // Sizes: zero, the largest of 32 bits, and beyond, which widens the field but keeps a
      // blank before the first digit.
      {"size_zero",
       {"a", "b"},
       "A           0  08-26-95  9:05a\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 0, At(1995, 8, 26, 9, 5))},
      {"size_largest_of_32_bits",
       {"a", "b"},
       "A  4294967295  08-26-95  9:05a\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 4294967295u, At(1995, 8, 26, 9, 5))},
      {"size_above_32_bits",
       {"a", "b"},
       "A  4294967297  08-26-95  9:05a\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 4294967297u, At(1995, 8, 26, 9, 5))},
      {"size_of_15_digits",
       {"a", "b"},
       "A  123456789012345  08-26-95  9:05a\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", 123456789012345u, At(1995, 8, 26, 9, 5))},
      {"size_largest_of_64_bits",
       {"a", "b"},
       "A  18446744073709551615  08-26-95  9:05a\n"
       "B          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a", UINT64_MAX, At(1995, 8, 26, 9, 5))},
      // The name field: upper-cased a to z only, one blank wider than the longer name.
      {"name_beside_a_longer_one",
       {"a.txt", "backup\\b.txt"},
       "A.TXT               1234  08-26-95  9:05a\n"
       "BACKUP\\B.TXT          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("a.txt", 1234, At(1995, 8, 26, 9, 5))},
      {"name_longer_than_the_other",
       {"backup\\a.txt", "a.txt"},
       "BACKUP\\A.TXT        1234  08-26-95  9:05p\n"
       "A.TXT                 File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("backup\\a.txt", 1234, At(1995, 8, 26, 21, 5))},
      {"mixed_case_name",
       {"Long_Name.Dat", "b"},
       "LONG_NAME.DAT           7  08-26-95  9:05a\n"
       "B                      File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("Long_Name.Dat", 7, At(1995, 8, 26, 9, 5))},
      {"percent_signs",
       {"100%s%n.txt", "b"},
       "100%S%N.TXT           7  08-26-95  9:05a\n"
       "B                    File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("100%s%n.txt", 7, At(1995, 8, 26, 9, 5))},
      // Cells, not bytes, fill the field: a UTF-8 sequence takes the cells it shows in, any
      // other byte one. A wide or fullwidth character takes two, a combining mark none.
      {"two_byte_character",
       {"\xc3\xa4.txt", "ab.txt"},
       "\xc3\xa4.TXT            7  08-26-95  9:05a\n"
       "AB.TXT          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("\xc3\xa4.txt", 7, At(1995, 8, 26, 9, 5))},
      {"cjk_and_emoji_two_cells_each",
       {"\xe4\xb8\xad\xf0\x9f\x98\x80", "abc"},
       "\xe4\xb8\xad\xf0\x9f\x98\x80           7  08-26-95  9:05a\n"
       "ABC           File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("\xe4\xb8\xad\xf0\x9f\x98\x80", 7, At(1995, 8, 26, 9, 5))},
      {"cjk_name_beside_an_ascii_name",
       {"\xe4\xb8\xad\xe6\x96\x87.txt", "ab.txt"},
       "\xe4\xb8\xad\xe6\x96\x87.TXT           7  08-26-95  9:05a\n"
       "AB.TXT            File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("\xe4\xb8\xad\xe6\x96\x87.txt", 7, At(1995, 8, 26, 9, 5))},
      {"fullwidth_name_beside_an_ascii_name",
       {"\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3", "abcd"},
       "\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3           7  08-26-95  9:05a\n"
       "ABCD            File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3", 7, At(1995, 8, 26, 9, 5))},
      {"decomposed_accent_beside_an_ascii_name",
       {"e\xcc\x81.txt", "ab.txt"},
       "E\xcc\x81.TXT            7  08-26-95  9:05a\n"
       "AB.TXT          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("e\xcc\x81.txt", 7, At(1995, 8, 26, 9, 5))},
      // A lone surrogate (as a Windows name may hold one) is one character.
      {"lone_surrogate_one_cell",
       {"\xed\xa0\x80", "ab"},
       "\xed\xa0\x80            7  08-26-95  9:05a\n"
       "AB          File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("\xed\xa0\x80", 7, At(1995, 8, 26, 9, 5))},
      {"invalid_utf8",
       {"\xc3\xa9t\xe9\xff.c", "b"},
       "\xc3\xa9T\xe9\xff.C           7  08-26-95  9:05a\n"
       "B               File not found.\n"
       "Return Code: 1\n",
       1,
       Holding("\xc3\xa9t\xe9\xff.c", 7, At(1995, 8, 26, 9, 5))},
  };
}

INSTANTIATE_TEST_SUITE_P(Lines, InfoLines, testing::ValuesIn(LineCases()), duochk_test::CaseName);

/// Files for the rows of the size column, which both lines share: up to ten digits it is
/// eleven wide, as it always was; wider, it grows for both lines, with one blank before the
/// widest size.
RunOptions BigAndOne(std::uint64_t Big) {
  RunOptions Options;
  Options.Files = {{"big", Big, At(1995, 8, 26, 9, 5)}, {"one", 1, At(1995, 8, 26, 9, 5)}};
  return Options;
}

INSTANTIATE_TEST_SUITE_P(SizeColumn, InfoLines,
                         testing::Values(RunCase{"ten_digits",
                                                 {"big", "one"},
                                                 "BIG  1234567890  08-26-95  9:05a\n"
                                                 "ONE           1  08-26-95  9:05a\n"
                                                 "Return Code: 1\n",
                                                 1,
                                                 BigAndOne(1234567890u)},
                                         RunCase{"eleven_digits",
                                                 {"big", "one"},
                                                 "BIG  12345678901  08-26-95  9:05a\n"
                                                 "ONE            1  08-26-95  9:05a\n"
                                                 "Return Code: 1\n",
                                                 1,
                                                 BigAndOne(12345678901u)},
                                         RunCase{"twelve_digits",
                                                 {"big", "one"},
                                                 "BIG  123456789012  08-26-95  9:05a\n"
                                                 "ONE             1  08-26-95  9:05a\n"
                                                 "Return Code: 1\n",
                                                 1,
                                                 BigAndOne(123456789012u)},
                                         RunCase{"twenty_digits",
                                                 {"big", "one"},
                                                 "BIG  18446744073709551615  08-26-95  9:05a\n"
                                                 "ONE                     1  08-26-95  9:05a\n"
                                                 "Return Code: 1\n",
                                                 1,
                                                 BigAndOne(18446744073709551615u)}),
                         duochk_test::CaseName);

TEST(InfoLine, NotFoundNoteFollowsThePaddedName) {
  EXPECT_EQ(Output({"backup\\a.txt", "a.txt"}, false), "BACKUP\\A.TXT          File not found.\n"
                                                       "A.TXT                 File not found.\n"
                                                       "Return Code: 1\n");
}

// On a terminal a control character of a name shows as "?", counted as one character; sent
// elsewhere the name stays as typed.
TEST(InfoLine, ControlCharactersShowAsQuestionMarksOnATerminal) {
  const std::string Name = "\x1b[2J\r\x7f\xc2\x9b\xc2\xa0x";
  EXPECT_EQ(Output({Name, "b"}, true), "?[2J???\xc2\xa0X          File not found.\n"
                                       "B                  File not found.\n"
                                       "Return Code: 1\n");
  EXPECT_EQ(Output({Name, "b"}, false), "\x1b[2J\r\x7f\xc2\x9b\xc2\xa0X          File not found.\n"
                                        "B                  File not found.\n"
                                        "Return Code: 1\n");
  // The same when only the second name holds them.
  EXPECT_EQ(Output({"b", Name}, true), "B                  File not found.\n"
                                       "?[2J???\xc2\xa0X          File not found.\n"
                                       "Return Code: 1\n");
  // A lone byte from 0x80 to 0x9F, a bidirectional control, a line separator: "?" each,
  // counted as one cell; elsewhere as typed, where the control takes no cell.
  const std::string Turned = "\x9b\xe2\x80\xae\xe2\x80\xa8\xe2\x81\xa6x";
  EXPECT_EQ(Output({Turned, "b"}, true), "????X          File not found.\n"
                                         "B              File not found.\n"
                                         "Return Code: 1\n");
  EXPECT_EQ(Output({Turned, "b"}, false), Turned.substr(0, 10) + "X          File not found.\n"
                                                                 "B            File not found.\n"
                                                                 "Return Code: 1\n");
  EXPECT_EQ(Output({"b", Turned}, true), "B              File not found.\n"
                                         "????X          File not found.\n"
                                         "Return Code: 1\n");
}

// Every byte in every place of a name shows as it does alone; lone bytes from 0x80 to 0x9F
// are C1 controls where names are UTF-8.
TEST(InfoLine, EveryByteShowsTheSameInEveryPlace) {
  // On a terminal the controls show as "?": C0, DEL and the bytes 0x80 to 0x9F.
  names_shown::ExpectEveryByteShowsAlone(std::string(31, '?') + names_shown::PrintableShown +
                                         std::string(33, '?') + names_shown::FromA0ToFF);
}

/// A character beyond ASCII, as a name shows it elsewhere and on a terminal, with its cells.
struct Beyond {
  const char *Bytes;
  const char *OnTerminal;
  std::size_t Cells;
};

// The same for characters of two to four bytes, and for cut ones: in every place among plain
// letters, after one plain letter or two, each shows as it does alone.
TEST(InfoLine, EveryCharacterShowsTheSameInEveryPlace) {
  const Beyond Characters[] = {
      {"\xc3\xa9", "\xc3\xa9", 1},                 // e with an acute accent
      {"\xc2\xa0", "\xc2\xa0", 1},                 // no-break space, after the C1 controls
      {"\xc2\x9b", "?", 1},                        // a C1 control
      {"\xcc\x81", "\xcc\x81", 0},                 // a combining acute accent
      {"\xce\xa9", "\xce\xa9", 1},                 // Greek omega
      {"\xd8\x9c", "?", 0},                        // the Arabic letter mark
      {"\xd7\x90", "\xd7\x90", 1},                 // Hebrew alef
      {"\xe2\x82\xac", "\xe2\x82\xac", 1},         // the euro sign
      {"\xe4\xb8\xad", "\xe4\xb8\xad", 2},         // a CJK ideograph
      {"\xea\xb0\x80", "\xea\xb0\x80", 2},         // a Hangul syllable
      {"\xe2\x80\xae", "?", 0},                    // right-to-left override
      {"\xe2\x80\xa8", "?", 1},                    // line separator
      {"\xe2\x81\xa9", "?", 0},                    // pop directional isolate
      {"\xe2\x81\xaa", "\xe2\x81\xaa", 0},         // the next format character, which acts not
      {"\xef\xbb\xbf", "\xef\xbb\xbf", 0},         // zero-width no-break space
      {"\xe0\xa4\x95", "\xe0\xa4\x95", 1},         // Devanagari ka
      {"\xed\xa0\x80", "\xed\xa0\x80", 1},         // a lone surrogate
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", 2}, // an emoji
      {"\xe2\x82", "\xe2?", 2},                    // cut short: two lone bytes
      {"\xe0\x80\xaf", "\xe0?\xaf", 3},            // overlong: three lone bytes
  };
  for (const Beyond &Character : Characters) {
    for (const bool Terminal : {false, true}) {
      const std::string Shows = Terminal ? Character.OnTerminal : Character.Bytes;
      const std::size_t Cells = Terminal && Shows == "?" ? 1 : Character.Cells;
      // First, after one letter, among letters, and last.
      const std::string Bytes = Character.Bytes;
      const std::string Name = Bytes + "a" + Bytes + "bc" + Bytes + "de" + Bytes;
      const std::string Expected = Shows + "A" + Shows + "BC" + Shows + "DE" + Shows;
      ExpectShows(Name, Terminal, Expected, 5 + 4 * Cells,
                  "character " + Bytes + (Terminal ? ", terminal" : ""));
    }
  }
}

// A name of any length shows whole, and its lines leave in one write: also where they no
// longer fit the output's buffer and move to a block of the heap.
TEST(InfoLine, LongNamesShowWhole) {
  for (const std::string Character : {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x01"}) {
    for (std::size_t Plain : {0, 1, 300, 900, 950, 1000, 1100, 2100, 5000}) {
      const std::string Name = "\xc3\xa9" + std::string(Plain, 'a') + Character + "z";
      const std::string Shown = "\xc3\xa9" + std::string(Plain, 'A') + Character + "Z";
      const std::string Note = "         File not found.\n";
      standin::World World = standin::Holding({{"b", 1, At(2024, 1, 2, 3, 4, 5)}});
      World.OneWrite = true;
      EXPECT_EQ(standin::RunAlone(World, {Name, "b"}), 1);
      const std::size_t Cells = Plain + 3 + (Character == "\xf0\x9f\x98\x80" ? 1 : 0);
      EXPECT_EQ(World.Output, Shown + " " + Note + "B" + std::string(Cells, ' ') +
                                  "          1  01-02-124  3:04a\n"
                                  "Return Code: 1\n")
          << Plain << " letters";
    }
  }
}

} // namespace
