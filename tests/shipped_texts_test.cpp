// The program's output as the texts that ship with it show it (README.md, the Windows
// README.TXT, the DOS DUOCHK.TXT and the manual page): each sample is run. Its files are made
// with the sizes and times that its lines show, in UTC, and the program, run in UTC with the
// sample's command line, must print the sample's lines to the byte and answer its return code.
#include "helpers.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// A sample: where it is, the words after the program's name, and the lines that follow.
struct Sample {
  int Line;
  std::vector<std::string> Args;
  std::string Out;
  int ExitCode;
};

/// Text as the manual page's reader shows it: the few escapes that its samples use.
std::string FromRoff(std::string Line) {
  const std::pair<std::string, std::string> Escapes[] = {
      {"\\-", "-"}, {"\\(rs", "\\"}, {"\\&", ""}};
  for (const auto &[Escape, Shown] : Escapes) {
    for (auto At = Line.find(Escape); At != std::string::npos; At = Line.find(Escape, At)) {
      Line.replace(At, Escape.size(), Shown);
      At += Shown.size();
    }
  }
  return Line;
}

/// Every sample of Text: a line that is a prompt ("$ " or "C:\>") and the program's name
/// with its words, then the lines up to "Return Code: N", each indented as the prompt.
std::vector<Sample> SamplesOf(const std::string &Text, bool Roff) {
  std::vector<std::string> Lines;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) {
    Lines.push_back(Roff ? FromRoff(Line) : Line);
  }
  const std::regex Prompt(R"(^( *)(\$ |C:\\>)(duochk|DUOCHK)((?: \S+)*)$)");
  const std::regex End(R"(^Return Code: (\d)$)");
  std::vector<Sample> Found;
  for (std::size_t At = 0; At < Lines.size(); ++At) {
    std::smatch Match;
    if (!std::regex_match(Lines[At], Match, Prompt)) {
      continue;
    }
    Sample Each{static_cast<int>(At + 1), {}, "", -1};
    std::istringstream Words(Match[4].str());
    for (std::string Word; Words >> Word;) {
      Each.Args.push_back(Word);
    }
    const std::string Indent = Match[1];
    std::smatch Last;
    for (++At; At < Lines.size() && Lines[At].compare(0, Indent.size(), Indent) == 0; ++At) {
      const std::string Line = Lines[At].substr(Indent.size());
      Each.Out += Line + "\n";
      if (std::regex_match(Line, Last, End)) {
        Each.ExitCode = std::stoi(Last[1]);
        break;
      }
    }
    Found.push_back(Each);
  }
  return Found;
}

/// Makes, in Dir, the file that Line (an information line) shows for Name: its size, and its
/// date and time as UTC. A line of a file not found makes nothing.
void MakeAsShown(const fs::path &Dir, const std::string &Name, const std::string &Line) {
  const std::regex Facts(R"(^.+? +(\d+)  (\d\d)-(\d\d)-(\d+)  (\d{1,2}):(\d\d)([ap])$)");
  std::smatch Match;
  if (Line.find("File not found.") != std::string::npos) {
    return;
  }
  ASSERT_TRUE(std::regex_match(Line, Match, Facts)) << "not an information line: " << Line;
  const fs::path Path = Dir / Name;
  fs::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary).put('x');
  fs::resize_file(Path, std::stoull(Match[1]));
  const int Hour = std::stoi(Match[5]) % 12 + (Match[7] == "p" ? 12 : 0);
  duochk_test::SetMTime(Path,
                        duochk_test::UtcTime(1900 + std::stoi(Match[4]), std::stoi(Match[2]),
                                             std::stoi(Match[3]), Hour, std::stoi(Match[6]), 0));
}

/// A text that ships with the program, and whether it is the manual page's source.
struct ShippedText {
  const char *Name;
  const char *Path; ///< from the source tree's top
  bool Roff;
};

void PrintTo(const ShippedText &Text, std::ostream *Out) {
  *Out << Text.Path;
}

class ShippedTexts : public testing::TestWithParam<ShippedText> {};

TEST_P(ShippedTexts, ShowWhatTheProgramPrints) {
  const fs::path Path = fs::path(DUOCHK_SOURCE_DIR) / GetParam().Path;
  std::ifstream In(Path, std::ios::binary);
  ASSERT_TRUE(In) << Path;
  const std::string Text{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  const std::vector<Sample> Samples = SamplesOf(Text, GetParam().Roff);
  ASSERT_FALSE(Samples.empty()) << "no sample of the program's output in " << Path;
  for (const Sample &Each : Samples) {
    SCOPED_TRACE(Path.string() + ":" + std::to_string(Each.Line));
    ASSERT_NE(Each.ExitCode, -1) << "the sample ends before its return code";
    ASSERT_GE(Each.Args.size(), 2u) << "a sample of the usage page";
    std::random_device Random;
    fs::path Dir;
    do {
      Dir = fs::temp_directory_path() / ("duochk-sample-" + std::to_string(Random()));
    } while (!fs::create_directory(Dir));
    std::istringstream Lines(Each.Out);
    for (std::size_t Name = 0; Name < 2; ++Name) {
      std::string Line;
      std::getline(Lines, Line);
      MakeAsShown(Dir, Each.Args[Name], Line);
    }
    const duochk_test::RunResult Run = duochk_test::RunDuochk(Each.Args, Dir);
    fs::remove_all(Dir);
    EXPECT_EQ(Run.Out, Each.Out);
    EXPECT_EQ(Run.ExitCode, Each.ExitCode);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, ShippedTexts,
    testing::Values(ShippedText{"readme", "README.md", false},
                    ShippedText{"windows_readme", "packaging/windows/README.TXT.in", false},
                    ShippedText{"dos_text", "packaging/dos/DUOCHK.TXT.in", false},
                    ShippedText{"manual_page", "man/duochk.1.in", true}),
    [](const testing::TestParamInfo<ShippedText> &Info) { return std::string(Info.param.Name); });

} // namespace
