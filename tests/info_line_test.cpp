#include "duochk.h"
#include "helpers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using duochk_test::At;

/// The line of one file whose name field is FNLen + 1 characters wide.
std::string Line(const char *FileName, std::size_t FNLen, const platform::DateTime *Tm,
                 std::uint64_t Sz) {
  const duochk::Columns Cols{FNLen + 1, 11, false};
  std::string Text(duochk::InfoLineSize(FileName, Cols, Tm, Sz), '\0');
  Text.resize(duochk::InfoLine(Text.data(), FileName, Cols, Tm, Sz));
  return Text;
}

struct LineCase {
  const char *FileName;
  std::size_t FNLen;
  platform::DateTime Tm;
  std::uint64_t Sz;
  const char *Line;
};

class InfoLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(InfoLineTest, FormatsNameSizeDateAndTime) {
  const LineCase &Case = GetParam();
  EXPECT_EQ(Line(Case.FileName, Case.FNLen, &Case.Tm, Case.Sz), Case.Line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InfoLineTest,
    testing::Values(
        // Hours on the 12-hour clock; the year and the hour are always two blanks apart.
        LineCase{"a", 1, At(1995, 8, 26, 0, 0), 1, "A           1  08-26-95  12:00a\n"},
        LineCase{"a", 1, At(1995, 8, 26, 9, 5), 1, "A           1  08-26-95  9:05a\n"},
        LineCase{"a", 1, At(1995, 8, 26, 12, 30), 1, "A           1  08-26-95  12:30p\n"},
        LineCase{"a", 1, At(1995, 8, 26, 13, 5), 1, "A           1  08-26-95  1:05p\n"},
        LineCase{"a", 1, At(1995, 8, 26, 23, 59), 1, "A           1  08-26-95  11:59p\n"},
        // Years count from 1900 and are never wrapped to two digits.
        LineCase{"a", 1, At(2000, 1, 1, 0, 0), 1, "A           1  01-01-100  12:00a\n"},
        LineCase{"a", 1, At(2024, 12, 31, 1, 2), 1, "A           1  12-31-124  1:02a\n"},
        LineCase{"a", 1, At(1999, 10, 9, 10, 0), 1, "A           1  10-09-99  10:00a\n"},
        // Sizes: zero, the largest of 32 bits, and beyond, which widens the field.
        LineCase{"a", 1, At(1995, 8, 26, 9, 5), 0, "A           0  08-26-95  9:05a\n"},
        LineCase{"a", 1, At(1995, 8, 26, 9, 5), 4294967295u, "A  4294967295  08-26-95  9:05a\n"},
        LineCase{"a", 1, At(1995, 8, 26, 9, 5), 4294967297u, "A  4294967297  08-26-95  9:05a\n"},
        LineCase{"a", 1, At(1995, 8, 26, 9, 5), 123456789012345u,
                 "A 123456789012345  08-26-95  9:05a\n"},
        LineCase{"a", 1, At(1995, 8, 26, 9, 5), UINT64_MAX,
                 "A 18446744073709551615  08-26-95  9:05a\n"},
        // The name field: upper-cased a to z only, one blank wider than the longer name.
        LineCase{"a.txt", 12, At(1995, 8, 26, 9, 5), 1234,
                 "A.TXT               1234  08-26-95  9:05a\n"},
        LineCase{"backup\\a.txt", 12, At(1995, 8, 26, 21, 5), 1234,
                 "BACKUP\\A.TXT        1234  08-26-95  9:05p\n"},
        LineCase{"Long_Name.Dat", 13, At(1995, 8, 26, 9, 5), 7,
                 "LONG_NAME.DAT           7  08-26-95  9:05a\n"},
        LineCase{"100%s%n.txt", 11, At(1995, 8, 26, 9, 5), 7,
                 "100%S%N.TXT           7  08-26-95  9:05a\n"},
        LineCase{"\xc3\xa9t\xe9\xff.c", 7, At(1995, 8, 26, 9, 5), 7,
                 "\xc3\xa9T\xe9\xff.C"
                 "           7  08-26-95  9:05a\n"}));

TEST(InfoLine, NotFoundNoteFollowsThePaddedName) {
  EXPECT_EQ(Line("backup\\a.txt", 12, nullptr, 1234), "BACKUP\\A.TXT          File not found.\n");
  EXPECT_EQ(Line("a.txt", 12, nullptr, 0), "A.TXT                 File not found.\n");
}

} // namespace
