// The option word, seen as a user sees it: whole runs on the stand-in platform, each of a file
// and another that differs from it in one fact only, so that the answer tells whether that fact
// was chosen, and the lines whether the run was quiet.
#include "standin_runs.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using duochk_test::At;
using duochk_test::RunCase;

const platform::DateTime Noon = At(1995, 8, 26, 12, 0);

/// A file and four others, each differing from it in one fact: a day, a minute, a byte, and
/// two seconds, which FAT's grain ("f") makes one moment.
const std::vector<standin::File> OneFactApart = {{"base", 10, Noon},
                                                 {"date", 10, At(1995, 8, 27, 12, 0)},
                                                 {"time", 10, At(1995, 8, 26, 12, 1)},
                                                 {"size", 11, Noon},
                                                 {"fat", 10, At(1995, 8, 26, 12, 0, 2)}};

/// Where paths begin with "/", as on the POSIX systems the tests run on.
class OptionWord : public testing::TestWithParam<RunCase> {};

TEST_P(OptionWord, ChoosesTheFactsAndTheQuiet) {
  standin::ExpectRun(GetParam(), standin::Holding(OneFactApart));
}

/// Where "/" is the switch character and no shell expands wildcards, as on DOS and Windows:
/// every row of the table gives the same answer.
class OptionWordWhereSlashIsTheSwitch : public OptionWord {
protected:
  /// A world of Files where "/" is the switch character.
  static standin::World WhereSlashIsTheSwitch(std::vector<standin::File> Files) {
    standin::World World = standin::Holding(std::move(Files));
    World.SlashBeginsPaths = false;
    return World;
  }
};

TEST_P(OptionWordWhereSlashIsTheSwitch, ChoosesTheFactsAndTheQuiet) {
  standin::ExpectRun(GetParam(), WhereSlashIsTheSwitch(OneFactApart));
}

/// A row whose own files are there beside the usual ones.
RunCase With(RunCase Case, std::vector<standin::File> Files) {
  Case.Options.Files = std::move(Files);
  return Case;
}

const std::string DateLines = "BASE          10  08-26-95  12:00p\n"
                              "DATE          10  08-27-95  12:00p\n";
const std::string TimeLines = "BASE          10  08-26-95  12:00p\n"
                              "TIME          10  08-26-95  12:01p\n";
const std::string SizeLines = "BASE          10  08-26-95  12:00p\n"
                              "SIZE          11  08-26-95  12:00p\n";
const std::string FatLines = "BASE          10  08-26-95  12:00p\n"
                             "FAT           10  08-26-95  12:00p\n";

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
      With({"option_first_is_a_name",
            {"/d", "base", "date"},
            "/D            11  08-26-95  12:00p\n"
            "BASE          10  08-26-95  12:00p\n"
            "Return Code: 1\n",
            1},
           {{"/d", 11, Noon}}),
      With({"option_as_second_name",
            {"base", "/q"},
            "BASE          10  08-26-95  12:00p\n"
            "/Q            11  08-26-95  12:00p\n"
            "Return Code: 1\n",
            1},
           {{"/q", 11, Noon}}),
      // "f" takes none of the four places: the four are the first bytes after the slash that
      // are not "f", and "f" counts wherever it stands. Each word is tried on all four files.
      {"f_fifth_date", {"base", "date", "/dtsfq"}, "", 1},
      {"f_fifth_time", {"base", "time", "/dtsfq"}, "", 1},
      {"f_fifth_size", {"base", "size", "/dtsfq"}, "", 1},
      {"f_fifth_fat", {"base", "fat", "/dtsfq"}, "", 0},
      {"f_last_date", {"base", "date", "/dtsqf"}, "", 1},
      {"f_last_time", {"base", "time", "/dtsqf"}, "", 1},
      {"f_last_size", {"base", "size", "/dtsqf"}, "", 1},
      {"f_last_fat", {"base", "fat", "/dtsqf"}, "", 0},
      {"f_first_date", {"base", "date", "/FdtsQ"}, "", 1},
      {"f_first_time", {"base", "time", "/FdtsQ"}, "", 1},
      {"f_first_size", {"base", "size", "/FdtsQ"}, "", 1},
      {"f_first_fat", {"base", "fat", "/FdtsQ"}, "", 0},
      {"f_past_the_cut_fat", {"base", "fat", "/dtsqxxf"}, "", 0},
      {"quiet_past_the_cut_beside_f_fat",
       {"base", "fat", "/xxxxfq"},
       FatLines + "Return Code: 0\n",
       0},
      {"letter_past_the_cut_beside_f_date",
       {"base", "date", "/xxxxfd"},
       DateLines + "Return Code: 1\n",
       1},
      {"fs_take_no_place_date", {"base", "date", "/ffffd"}, DateLines + "Return Code: 1\n", 1},
      {"fs_take_no_place_time", {"base", "time", "/ffffd"}, TimeLines + "Return Code: 0\n", 0},
      {"no_f_no_grain_fat", {"base", "fat", "/dtsq"}, "", 1},
  };
}

INSTANTIATE_TEST_SUITE_P(Options, OptionWord, testing::ValuesIn(OptionCases()),
                         duochk_test::CaseName);
INSTANTIATE_TEST_SUITE_P(Options, OptionWordWhereSlashIsTheSwitch, testing::ValuesIn(OptionCases()),
                         duochk_test::CaseName);

/// Three files that a shell's wildcard names, `duochk /data/r*.csv`, and a folder.
const std::vector<standin::File> Paths = {{"/data/r1.csv", 5, Noon},
                                          {"/data/r2.csv", 16, Noon},
                                          {"/data/r3.csv", 16, Noon},
                                          {"/srv", 4096, Noon}};

const std::string GlobLines = "/DATA/R1.CSV           5  08-26-95  12:00p\n"
                              "/DATA/R2.CSV          16  08-26-95  12:00p\n";

std::vector<standin::File> PathsBesideOneFactApart() {
  std::vector<standin::File> Files = OneFactApart;
  Files.insert(Files.end(), Paths.begin(), Paths.end());
  return Files;
}

/// A third word beginning with "/" that names a file or a folder, where paths begin with "/":
/// a name like the other two, ignored as any third name is. One that names nothing is the
/// option word.
class ThirdWordPath : public OptionWord {};

TEST_P(ThirdWordPath, IsANameWhenItNamesSomething) {
  standin::ExpectRun(GetParam(), standin::Holding(PathsBesideOneFactApart()));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ThirdWordPath,
    testing::Values(RunCase{"three_matches_of_a_wildcard",
                            {"/data/r1.csv", "/data/r2.csv", "/data/r3.csv"},
                            GlobLines + "Return Code: 1\n",
                            1},
                    RunCase{"folder", {"base", "date", "/srv"}, DateLines + "Return Code: 1\n", 1},
                    RunCase{"naming_nothing_is_the_option_word",
                            {"base", "date", "/srv/none"},
                            DateLines + "Return Code: 0\n",
                            0},
                    RunCase{"naming_nothing_chooses_its_letters",
                            {"base", "size", "/srv/none"},
                            SizeLines + "Return Code: 1\n",
                            1}),
    duochk_test::CaseName);

/// The same words where "/" is the switch character: each is the option word.
class ThirdWordPathWhereSlashIsTheSwitch : public OptionWordWhereSlashIsTheSwitch {};

TEST_P(ThirdWordPathWhereSlashIsTheSwitch, IsTheOptionWord) {
  standin::ExpectRun(GetParam(), WhereSlashIsTheSwitch(PathsBesideOneFactApart()));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ThirdWordPathWhereSlashIsTheSwitch,
    testing::Values(RunCase{"three_matches_of_a_wildcard",
                            {"/data/r1.csv", "/data/r2.csv", "/data/r3.csv"},
                            GlobLines + "Return Code: 0\n",
                            0},
                    RunCase{"folder", {"base", "date", "/srv"}, DateLines + "Return Code: 0\n", 0}),
    duochk_test::CaseName);

// Whether a word names something costs one status query beyond the two lookups, and only for
// a third word that begins with "/" where paths may.
TEST(ThirdWordQueries, OneMoreOnlyForAThirdWordThatMayBeAPath) {
  struct Row {
    std::vector<std::string> Args;
    bool SlashBeginsPaths;
    std::size_t Queries;
  };
  const Row Rows[] = {
      {{"base", "date"}, true, 2},
      {{"base", "date", "dt"}, true, 2},
      {{"base", "date", "/dt"}, true, 3},
      {{"base", "date", "/srv"}, true, 3},
      {{"base", "date", "/dt", "/srv"}, true, 3},
      {{"base", "date", "/dt"}, false, 2},
      {{"base", "date", "/srv"}, false, 2},
  };
  for (const Row &Each : Rows) {
    SCOPED_TRACE(Each.Args.back() + (Each.SlashBeginsPaths ? " where paths begin with /" : ""));
    standin::World World = standin::Holding(PathsBesideOneFactApart());
    World.SlashBeginsPaths = Each.SlashBeginsPaths;
    EXPECT_GE(standin::RunAlone(World, Each.Args), 0);
    EXPECT_EQ(World.StatusQueries, Each.Queries);
  }
}

} // namespace
