#include "duochk.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct OptionCase {
  const char *Name;
  std::vector<std::string> Words; // after the program name
  const char *Chosen;             // the flags set: "d" dates, "t" times, "s" sizes, "q" quiet
};

class ParseParamTest : public testing::TestWithParam<OptionCase> {};

TEST_P(ParseParamTest, SetsFlagsAndNames) {
  const OptionCase &Case = GetParam();
  std::vector<const char *> ArgV = {"duochk"};
  for (const std::string &Word : Case.Words) {
    ArgV.push_back(Word.c_str());
  }
  ArgV.push_back(nullptr);
  const char *FileName1 = nullptr;
  const char *FileName2 = nullptr;
  bool ChkDt = false, ChkTm = false, ChkSz = false, Quiet = true;

  duochk::ParseParam(static_cast<int>(ArgV.size() - 1), ArgV.data(), FileName1, FileName2, ChkDt,
                     ChkTm, ChkSz, Quiet);

  EXPECT_EQ(FileName1, ArgV[1]); // the very words, not copies
  EXPECT_EQ(FileName2, ArgV[2]);
  std::string Chosen;
  Chosen += ChkDt ? "d" : "";
  Chosen += ChkTm ? "t" : "";
  Chosen += ChkSz ? "s" : "";
  Chosen += Quiet ? "q" : "";
  EXPECT_EQ(Chosen, Case.Chosen);
  if (Case.Words.size() > 2) {
    EXPECT_EQ(std::string(ArgV[3]), Case.Words[2]) << "the option word is left as typed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, ParseParamTest,
    testing::Values(OptionCase{"no_option_word", {"a", "b"}, "dts"},
                    OptionCase{"letters_typed", {"a", "b", "/dt"}, "dt"},
                    OptionCase{"sizes_only", {"a", "b", "/s"}, "s"},
                    OptionCase{"cases_mixed", {"a", "b", "/Qd"}, "dq"},
                    OptionCase{"cut_after_four_letters", {"a", "b", "/dtsqx"}, "dtsq"},
                    OptionCase{"upper_case", {"a", "b", "/DTSQ"}, "dtsq"},
                    OptionCase{"quiet_alone_chooses_all", {"a", "b", "/q"}, "dtsq"},
                    OptionCase{"slash_alone", {"a", "b", "/"}, "dts"},
                    OptionCase{"unknown_letter", {"a", "b", "/x"}, "dts"},
                    OptionCase{"letter_past_the_cut", {"a", "b", "/xxxxd"}, "dts"},
                    OptionCase{"quiet_before_the_cut", {"a", "b", "/qqqqd"}, "dtsq"},
                    OptionCase{"second_slash_ignored", {"a", "b", "/d/t"}, "dt"},
                    OptionCase{"no_slash_ignored", {"a", "b", "dtsq"}, "dts"},
                    OptionCase{"dash_ignored", {"a", "b", "-q"}, "dts"},
                    OptionCase{"only_the_third_word", {"a", "b", "/q", "/d"}, "dtsq"},
                    OptionCase{"option_first_is_a_name", {"/d", "a", "b"}, "dts"},
                    OptionCase{"blank_inside_quoted_word", {"a", "b", "/d t"}, "dt"},
                    OptionCase{"option_as_second_name", {"a", "/q"}, "dts"},
                    OptionCase{"times_and_sizes", {"a", "b", "/ts"}, "ts"},
                    OptionCase{"sizes_quietly", {"a", "b", "/sq"}, "sq"}),
    [](const testing::TestParamInfo<OptionCase> &Info) { return std::string(Info.param.Name); });

} // namespace
