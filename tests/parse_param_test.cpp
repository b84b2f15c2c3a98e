// The option word, seen as a user sees it: whole runs on the stand-in platform, each of a file
// and another that differs from it in one fact only, so that the answer tells whether that fact
// was chosen, and the lines whether the run was quiet.
#include "standin_platform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using duochk_test::At;
using duochk_test::RunCase;

class OptionWord : public testing::TestWithParam<RunCase> {};

TEST_P(OptionWord, ChoosesTheFactsAndTheQuiet) {
  // Beside the four, names that look like option words: the first two words are names.
  const platform::DateTime Noon = At(1995, 8, 26, 12, 0);
  standin::ExpectRun(GetParam(), {{"base", 10, Noon},
                                  {"date", 10, At(1995, 8, 27, 12, 0)},
                                  {"time", 10, At(1995, 8, 26, 12, 1)},
                                  {"size", 11, Noon},
                                  {"/d", 11, Noon},
                                  {"/q", 11, Noon}});
}

const std::string DateLines = "BASE          10  08-26-95  12:00p\n"
                              "DATE          10  08-27-95  12:00p\n";
const std::string TimeLines = "BASE          10  08-26-95  12:00p\n"
                              "TIME          10  08-26-95  12:01p\n";
const std::string SizeLines = "BASE          10  08-26-95  12:00p\n"
                              "SIZE          11  08-26-95  12:00p\n";

std::vector<RunCase> OptionCases() {
  return {
      {"no_option_word_date", {"base", "date"}, DateLines + "Return Code: 1\n", 1},
      {"no_option_word_time", {"base", "time"}, TimeLines + "Return Code: 1\n", 1},
      {"no_option_word_size", {"base", "size"}, SizeLines + "Return Code: 1\n", 1},
      {"letters_typed_date", {"base", "date", "/dt"}, DateLines + "Return Code: 1\n", 1},
      {"letters_typed_time", {"base", "time", "/dt"}, TimeLines + "Return Code: 1\n", 1},
      {"letters_typed_size", {"base", "size", "/dt"}, SizeLines + "Return Code: 0\n", 0},
      {"sizes_only_date", {"base", "date", "/s"}, DateLines + "Return Code: 0\n", 0},
      {"sizes_only_time", {"base", "time", "/s"}, TimeLines + "Return Code: 0\n", 0},
      {"sizes_only_size", {"base", "size", "/s"}, SizeLines + "Return Code: 1\n", 1},
      {"cases_mixed_date", {"base", "date", "/Qd"}, "", 1},
      {"cases_mixed_time", {"base", "time", "/Qd"}, "", 0},
      {"cases_mixed_size", {"base", "size", "/Qd"}, "", 0},
      {"cut_after_four_letters_date", {"base", "date", "/dtsqx"}, "", 1},
      {"cut_after_four_letters_time", {"base", "time", "/dtsqx"}, "", 1},
      {"cut_after_four_letters_size", {"base", "size", "/dtsqx"}, "", 1},
      {"upper_case_date", {"base", "date", "/DTSQ"}, "", 1},
      {"upper_case_time", {"base", "time", "/DTSQ"}, "", 1},
      {"upper_case_size", {"base", "size", "/DTSQ"}, "", 1},
      {"quiet_alone_chooses_all_date", {"base", "date", "/q"}, "", 1},
      {"quiet_alone_chooses_all_time", {"base", "time", "/q"}, "", 1},
      {"quiet_alone_chooses_all_size", {"base", "size", "/q"}, "", 1},
      {"slash_alone_date", {"base", "date", "/"}, DateLines + "Return Code: 1\n", 1},
      {"slash_alone_time", {"base", "time", "/"}, TimeLines + "Return Code: 1\n", 1},
      {"slash_alone_size", {"base", "size", "/"}, SizeLines + "Return Code: 1\n", 1},
      {"unknown_letter_date", {"base", "date", "/x"}, DateLines + "Return Code: 1\n", 1},
      {"unknown_letter_time", {"base", "time", "/x"}, TimeLines + "Return Code: 1\n", 1},
      {"unknown_letter_size", {"base", "size", "/x"}, SizeLines + "Return Code: 1\n", 1},
      {"letter_past_the_cut_date", {"base", "date", "/xxxxd"}, DateLines + "Return Code: 1\n", 1},
      {"letter_past_the_cut_time", {"base", "time", "/xxxxd"}, TimeLines + "Return Code: 1\n", 1},
      {"letter_past_the_cut_size", {"base", "size", "/xxxxd"}, SizeLines + "Return Code: 1\n", 1},
      {"quiet_before_the_cut_date", {"base", "date", "/qqqqd"}, "", 1},
      {"quiet_before_the_cut_time", {"base", "time", "/qqqqd"}, "", 1},
      {"quiet_before_the_cut_size", {"base", "size", "/qqqqd"}, "", 1},
      // Four bytes, not characters: each "\u00e9" takes two, so the "t" is past the cut.
      {"four_bytes_not_characters_date",
       {"base", "date", "/d\xc3\xa9\xc3\xa9ts"},
       DateLines + "Return Code: 1\n",
       1},
      {"four_bytes_not_characters_time",
       {"base", "time", "/d\xc3\xa9\xc3\xa9ts"},
       TimeLines + "Return Code: 0\n",
       0},
      {"second_slash_ignored_date", {"base", "date", "/d/t"}, DateLines + "Return Code: 1\n", 1},
      {"second_slash_ignored_time", {"base", "time", "/d/t"}, TimeLines + "Return Code: 1\n", 1},
      {"second_slash_ignored_size", {"base", "size", "/d/t"}, SizeLines + "Return Code: 0\n", 0},
      {"no_slash_ignored_date", {"base", "date", "dtsq"}, DateLines + "Return Code: 1\n", 1},
      {"no_slash_ignored_time", {"base", "time", "dtsq"}, TimeLines + "Return Code: 1\n", 1},
      {"no_slash_ignored_size", {"base", "size", "dtsq"}, SizeLines + "Return Code: 1\n", 1},
      {"dash_ignored_date", {"base", "date", "-q"}, DateLines + "Return Code: 1\n", 1},
      {"dash_ignored_time", {"base", "time", "-q"}, TimeLines + "Return Code: 1\n", 1},
      {"dash_ignored_size", {"base", "size", "-q"}, SizeLines + "Return Code: 1\n", 1},
      {"only_the_third_word_date", {"base", "date", "/q", "/d"}, "", 1},
      {"only_the_third_word_time", {"base", "time", "/q", "/d"}, "", 1},
      {"only_the_third_word_size", {"base", "size", "/q", "/d"}, "", 1},
      {"blank_inside_quoted_word_date",
       {"base", "date", "/d t"},
       DateLines + "Return Code: 1\n",
       1},
      {"blank_inside_quoted_word_time",
       {"base", "time", "/d t"},
       TimeLines + "Return Code: 1\n",
       1},
      {"blank_inside_quoted_word_size",
       {"base", "size", "/d t"},
       SizeLines + "Return Code: 0\n",
       0},
      {"times_and_sizes_date", {"base", "date", "/ts"}, DateLines + "Return Code: 0\n", 0},
      {"times_and_sizes_time", {"base", "time", "/ts"}, TimeLines + "Return Code: 1\n", 1},
      {"times_and_sizes_size", {"base", "size", "/ts"}, SizeLines + "Return Code: 1\n", 1},
      {"sizes_quietly_date", {"base", "date", "/sq"}, "", 0},
      {"sizes_quietly_time", {"base", "time", "/sq"}, "", 0},
      {"sizes_quietly_size", {"base", "size", "/sq"}, "", 1},
      // The first two words are names, whatever they look like: each is looked up as typed.
      {"option_first_is_a_name",
       {"/d", "base", "date"},
       "/D            11  08-26-95  12:00p\n"
       "BASE          10  08-26-95  12:00p\n"
       "Return Code: 1\n",
       1},
      {"option_as_second_name",
       {"base", "/q"},
       "BASE          10  08-26-95  12:00p\n"
       "/Q            11  08-26-95  12:00p\n"
       "Return Code: 1\n",
       1},
  };
}

INSTANTIATE_TEST_SUITE_P(Options, OptionWord, testing::ValuesIn(OptionCases()),
                         duochk_test::CaseName);

} // namespace
