// The words of a command line as the Windows and DOS layers split it, over bytes and over
// UTF-16 alike.
#include "command_line.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks command_line::SplitWords by splitting each line of a table twice, as char and as
// char16_t, against the same expected words. Split widens the line, gives SplitWords a buffer and
// reads the zero-ended words back as strings; the lines are ASCII, which widens and narrows
// unchanged. FirstAtStart makes the first word begin at the line's first character, even when that
// is a blank.
struct SplitCase {
  const char *Name;
  std::string Line;
  bool FirstAtStart;
  std::vector<std::string> Words;
};

template <typename Char>
std::vector<std::string> Split(const std::string &Line, bool FirstAtStart) {
  const std::basic_string<Char> Units(Line.begin(), Line.end());
  // One unit more than the line is just enough in the tightest case: " a" with FirstAtStart gives
  // "" and "a", 1 + 2 = 3 units for a line of 2. The '#' filler keeps an unwritten place from
  // passing for a terminator, so that at() throws at the buffer's end.
  std::basic_string<Char> Words(Units.size() + 1, Char('#'));
  const std::size_t Count = command_line::SplitWords(Units.data(), Units.data() + Units.size(),
                                                     Words.data(), FirstAtStart);
  std::vector<std::string> Split;
  for (std::size_t At = 0; Split.size() < Count; ++At) {
    std::string Word;
    for (; Words.at(At) != Char(0); ++At) {
      Word += static_cast<char>(Words[At]);
    }
    Split.push_back(Word);
  }
  return Split;
}

TEST(CommandLine, SplitsAtBlanksOutsideQuotes) {
  const SplitCase Cases[] = {
      {"dos_tail", " a.txt  b.txt /q", false, {"a.txt", "b.txt", "/q"}},
      {"tabs", "\ta\t \tb\t", false, {"a", "b"}},
      {"empty_tail", "", false, {}},
      {"only_blanks", "  \t ", false, {}},
      {"quoted_blank", "\"my file\" b", false, {"my file", "b"}},
      {"quotes_inside_a_word", "a\"b c\"d e", false, {"ab cd", "e"}},
      {"empty_quotes", "\"\" b", false, {"", "b"}},
      {"unclosed_quote", "a \"b c", false, {"a", "b c"}},
      {"backslash_before_quote", "\"C:\\\" b", false, {"C:\\", "b"}},
      {"windows_line", "duochk.exe a b", true, {"duochk.exe", "a", "b"}},
      {"quoted_program_name",
       "\"C:\\Program Files\\duochk.exe\" a",
       true,
       {"C:\\Program Files\\duochk.exe", "a"}},
      {"program_name_after_blank", " a", true, {"", "a"}},
      {"program_name_alone", "duochk.exe", true, {"duochk.exe"}},
      {"empty_windows_line", "", true, {""}},
  };
  for (const SplitCase &Case : Cases) {
    EXPECT_EQ(Split<char>(Case.Line, Case.FirstAtStart), Case.Words) << Case.Name;
    EXPECT_EQ(Split<char16_t>(Case.Line, Case.FirstAtStart), Case.Words) << Case.Name << ", UTF-16";
  }
}

} // namespace
