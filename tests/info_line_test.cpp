#include "duochk.h"
#include "helpers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using duochk_test::At;

/// The line of a file shown beside a missing file named Other, which takes no part in the
/// size column but widens the name field when it is the longer name.
std::string Line(const char *FileName, const char *Other, const platform::DateTime *Tm,
                 std::uint64_t Sz, bool Terminal = false) {
  const duochk::Columns Cols = duochk::LineColumns(FileName, Other, Tm, nullptr, Sz, 0, Terminal);
  std::string Text(duochk::InfoLineSize(FileName, Cols, Tm, Sz), '\0');
  Text.resize(duochk::InfoLine(Text.data(), FileName, Cols, Tm, Sz));
  return Text;
}

struct LineCase {
  const char *FileName;
  const char *Other;
  platform::DateTime Tm;
  std::uint64_t Sz;
  const char *Line;
};

class InfoLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(InfoLineTest, FormatsNameSizeDateAndTime) {
  const LineCase &Case = GetParam();
  EXPECT_EQ(Line(Case.FileName, Case.Other, &Case.Tm, Case.Sz), Case.Line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InfoLineTest,
    testing::Values(
        // Hours on the 12-hour clock; the year and the hour are always two blanks apart.
        LineCase{"a", "b", At(1995, 8, 26, 0, 0), 1, "A           1  08-26-95  12:00a\n"},
        LineCase{"a", "b", At(1995, 8, 26, 9, 5), 1, "A           1  08-26-95  9:05a\n"},
        LineCase{"a", "b", At(1995, 8, 26, 12, 30), 1, "A           1  08-26-95  12:30p\n"},
        LineCase{"a", "b", At(1995, 8, 26, 13, 5), 1, "A           1  08-26-95  1:05p\n"},
        LineCase{"a", "b", At(1995, 8, 26, 23, 59), 1, "A           1  08-26-95  11:59p\n"},
        // Years count from 1900 and are never wrapped to two digits.
        LineCase{"a", "b", At(2000, 1, 1, 0, 0), 1, "A           1  01-01-100  12:00a\n"},
        LineCase{"a", "b", At(2024, 12, 31, 1, 2), 1, "A           1  12-31-124  1:02a\n"},
        LineCase{"a", "b", At(1999, 10, 9, 10, 0), 1, "A           1  10-09-99  10:00a\n"},
        // Sizes: zero, the largest of 32 bits, and beyond, which widens the field but keeps a
        // blank before the first digit.
        LineCase{"a", "b", At(1995, 8, 26, 9, 5), 0, "A           0  08-26-95  9:05a\n"},
        LineCase{"a", "b", At(1995, 8, 26, 9, 5), 4294967295u, "A  4294967295  08-26-95  9:05a\n"},
        LineCase{"a", "b", At(1995, 8, 26, 9, 5), 4294967297u, "A  4294967297  08-26-95  9:05a\n"},
        LineCase{"a", "b", At(1995, 8, 26, 9, 5), 123456789012345u,
                 "A  123456789012345  08-26-95  9:05a\n"},
        LineCase{"a", "b", At(1995, 8, 26, 9, 5), UINT64_MAX,
                 "A  18446744073709551615  08-26-95  9:05a\n"},
        // The name field: upper-cased a to z only, one blank wider than the longer name.
        LineCase{"a.txt", "backup\\b.txt", At(1995, 8, 26, 9, 5), 1234,
                 "A.TXT               1234  08-26-95  9:05a\n"},
        LineCase{"backup\\a.txt", "a.txt", At(1995, 8, 26, 21, 5), 1234,
                 "BACKUP\\A.TXT        1234  08-26-95  9:05p\n"},
        LineCase{"Long_Name.Dat", "b", At(1995, 8, 26, 9, 5), 7,
                 "LONG_NAME.DAT           7  08-26-95  9:05a\n"},
        LineCase{"100%s%n.txt", "b", At(1995, 8, 26, 9, 5), 7,
                 "100%S%N.TXT           7  08-26-95  9:05a\n"},
        // Characters, not bytes, fill the field: a UTF-8 sequence is one, any other byte too.
        LineCase{"\xc3\xa4.txt", "ab.txt", At(1995, 8, 26, 9, 5), 7,
                 "\xc3\xa4.TXT            7  08-26-95  9:05a\n"},
        LineCase{"\xe4\xb8\xad\xf0\x9f\x98\x80", "abc", At(1995, 8, 26, 9, 5), 7,
                 "\xe4\xb8\xad\xf0\x9f\x98\x80            7  08-26-95  9:05a\n"},
        LineCase{"\xc3\xa9t\xe9\xff.c", "b", At(1995, 8, 26, 9, 5), 7,
                 "\xc3\xa9T\xe9\xff.C"
                 "           7  08-26-95  9:05a\n"}));

TEST(InfoLine, NotFoundNoteFollowsThePaddedName) {
  EXPECT_EQ(Line("backup\\a.txt", "a.txt", nullptr, 1234),
            "BACKUP\\A.TXT          File not found.\n");
  EXPECT_EQ(Line("a.txt", "backup\\a.txt", nullptr, 0), "A.TXT                 File not found.\n");
}

// Both lines share one size column: up to ten digits it is eleven wide, as it always was;
// wider, it grows for both lines, with one blank before the widest size.
TEST(InfoLine, BothLinesShareTheSizeColumn) {
  const platform::DateTime Tm = At(1995, 8, 26, 9, 5);
  struct {
    std::uint64_t Wide;
    const char *WideLine;
    const char *SmallLine;
  } const Cases[] = {
      {1234567890u, "BIG  1234567890  08-26-95  9:05a\n", "ONE           1  08-26-95  9:05a\n"},
      {12345678901u, "BIG  12345678901  08-26-95  9:05a\n", "ONE            1  08-26-95  9:05a\n"},
      {123456789012u, "BIG  123456789012  08-26-95  9:05a\n",
       "ONE             1  08-26-95  9:05a\n"},
      {18446744073709551615u, "BIG  18446744073709551615  08-26-95  9:05a\n",
       "ONE                     1  08-26-95  9:05a\n"},
  };
  for (const auto &Case : Cases) {
    const duochk::Columns Cols = duochk::LineColumns("big", "one", &Tm, &Tm, Case.Wide, 1, false);
    std::string Big(duochk::InfoLineSize("big", Cols, &Tm, Case.Wide), '\0');
    Big.resize(duochk::InfoLine(Big.data(), "big", Cols, &Tm, Case.Wide));
    std::string One(duochk::InfoLineSize("one", Cols, &Tm, 1), '\0');
    One.resize(duochk::InfoLine(One.data(), "one", Cols, &Tm, 1));
    EXPECT_EQ(Big, Case.WideLine);
    EXPECT_EQ(One, Case.SmallLine);
  }
}

// On a terminal a control character of a name shows as "?", counted as one character; sent
// elsewhere the name stays as typed.
TEST(InfoLine, ControlCharactersShowAsQuestionMarksOnATerminal) {
  const char *const Name = "\x1b[2J\r\x7f\xc2\x9b\xc2\xa0x";
  EXPECT_EQ(Line(Name, "b", nullptr, 0, true), "?[2J???\xc2\xa0X          File not found.\n");
  EXPECT_EQ(Line(Name, "b", nullptr, 0, false),
            "\x1b[2J\r\x7f\xc2\x9b\xc2\xa0X          File not found.\n");
}

} // namespace
