#include "duochk.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct OptionCase {
  std::vector<std::string> Words; // after the program name
  bool ChkDt, ChkTm, ChkSz, Quiet;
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
  EXPECT_EQ(ChkDt, Case.ChkDt);
  EXPECT_EQ(ChkTm, Case.ChkTm);
  EXPECT_EQ(ChkSz, Case.ChkSz);
  EXPECT_EQ(Quiet, Case.Quiet);
  if (Case.Words.size() > 2) {
    EXPECT_EQ(std::string(ArgV[3]), Case.Words[2]) << "the option word is left as typed";
  }
}

INSTANTIATE_TEST_SUITE_P(Options, ParseParamTest,
                         testing::Values(OptionCase{{"a", "b"}, true, true, true, false},
                                         OptionCase{{"a", "b", "/dt"}, true, true, false, false},
                                         OptionCase{{"a", "b", "/s"}, false, false, true, false},
                                         OptionCase{{"a", "b", "/Qd"}, true, false, false, true},
                                         OptionCase{{"a", "b", "/dtsqx"}, true, true, true, true},
                                         OptionCase{{"a", "b", "/DTSQ"}, true, true, true, true},
                                         OptionCase{{"a", "b", "/q"}, true, true, true, true},
                                         OptionCase{{"a", "b", "/"}, true, true, true, false},
                                         OptionCase{{"a", "b", "/x"}, true, true, true, false},
                                         OptionCase{{"a", "b", "/xxxxd"}, true, true, true, false},
                                         OptionCase{{"a", "b", "/qqqqd"}, true, true, true, true},
                                         OptionCase{{"a", "b", "/d/t"}, true, true, false, false},
                                         OptionCase{{"a", "b", "dtsq"}, true, true, true, false},
                                         OptionCase{{"a", "b", "-q"}, true, true, true, false},
                                         OptionCase{{"a", "b", "/q", "/d"}, true, true, true, true},
                                         OptionCase{{"/d", "a", "b"}, true, true, true, false},
                                         OptionCase{{"a", "b", "/d t"}, true, true, false, false},
                                         OptionCase{{"a", "/q"}, true, true, true, false},
                                         OptionCase{{"a", "b", "/ts"}, false, true, true, false},
                                         OptionCase{{"a", "b", "/sq"}, false, false, true, true}));

} // namespace
