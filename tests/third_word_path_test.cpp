// A third word that begins with "/", as a shell's wildcards and absolute paths make it on a
// real file system: a name when it names something, the option word when it names nothing.
#include "fixture.h"
#include "helpers.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;
using duochk_test::RunCase;
using duochk_test::RunResult;

namespace {

/// The dated files, and beside them three that one wildcard matches, and a dangling link.
class PathFiles : public duochk_test::DatedFiles {
protected:
  static void SetUpTestSuite() {
    DatedFiles::SetUpTestSuite();
    fs::create_directory(Dir / "data");
    for (const auto &[Name, Size] : {std::pair{"r1.csv", 5}, {"r2.csv", 16}, {"r3.csv", 16}}) {
      std::ofstream(Dir / "data" / Name) << std::string(Size, 'x');
      duochk_test::SetMTime(Dir / "data" / Name, duochk_test::UtcTime(1995, 8, 26, 9, 5, 0));
    }
    fs::create_symlink("no-such-target", Dir / "dangling");
  }

  /// The path of Name in the test's folder, as the program shows it: a to z upper-cased.
  static std::string Shown(const std::string &Name) {
    std::string Path = (Dir / Name).string();
    for (char &C : Path) {
      if (C >= 'a' && C <= 'z') {
        C = static_cast<char>(C - 'a' + 'A');
      }
    }
    return Path;
  }
};

// `duochk "$DIR"/data/r*.csv`, expanded by the shell to three names: the third is ignored,
// so the first two are compared in all three facts, and their sizes differ.
TEST_F(PathFiles, ThreeMatchesOfAWildcardCompareTheFirstTwo) {
  const RunResult Result = duochk_test::RunProgram(
      "/bin/sh", {"-c", "\"$0\" \"$1\"/data/r*.csv", DUOCHK_EXE, Dir.string()}, Dir);
  EXPECT_EQ(Result.Out, Shown("data/r1.csv") + "           5  08-26-95  9:05a\n" +
                            Shown("data/r2.csv") + "          16  08-26-95  9:05a\n" +
                            "Return Code: 1\n");
  EXPECT_EQ(Result.ExitCode, 1);
  EXPECT_EQ(Result.Err, "");
}

// A link is a name too, wherever it leads: a shell's wildcard matches it.
TEST_F(PathFiles, DanglingLinkIsAName) {
  const RunResult Result =
      duochk_test::RunDuochk({"a.txt", "one", (Dir / "dangling").string()}, Dir);
  EXPECT_EQ(Result.Out, "A.TXT        1234  08-26-95  9:05a\n"
                        "ONE             1  08-26-95  9:05a\n"
                        "Return Code: 1\n");
  EXPECT_EQ(Result.ExitCode, 1);
}

/// Rows whose third word is a folder that every Linux system has, or a path under one that
/// names nothing. Read as the option word, each folder's letters would choose one fact that
/// the two files share: "/usr" sizes, "/dev" dates.
class SystemFolders : public PathFiles, public testing::WithParamInterface<RunCase> {};

TEST_P(SystemFolders, AreNamesWhenTheyNameSomething) {
  const std::string Folder = GetParam().Args[2].substr(0, 4);
  std::error_code Error;
  if (!fs::is_directory(Folder, Error)) {
    GTEST_SKIP() << "no folder " << Folder << " here";
  }
  duochk_test::ExpectRun(GetParam(), Dir);
}

INSTANTIATE_TEST_SUITE_P(Folders, SystemFolders,
                         testing::Values(RunCase{"usr",
                                                 {"a.txt", "y2k.dat", "/usr"},
                                                 "A.TXT          1234  08-26-95  9:05a\n"
                                                 "Y2K.DAT        1234  01-01-100  12:00a\n"
                                                 "Return Code: 1\n",
                                                 1},
                                         RunCase{"usr_with_slash_after_it",
                                                 {"a.txt", "y2k.dat", "/usr/"},
                                                 "A.TXT          1234  08-26-95  9:05a\n"
                                                 "Y2K.DAT        1234  01-01-100  12:00a\n"
                                                 "Return Code: 1\n",
                                                 1},
                                         RunCase{"dev",
                                                 {"a.txt", "secs.txt", "/dev"},
                                                 "A.TXT           1234  08-26-95  9:05a\n"
                                                 "SECS.TXT        1234  08-26-95  9:05a\n"
                                                 "Return Code: 1\n",
                                                 1},
                                         RunCase{"under_usr_naming_nothing_is_the_option_word",
                                                 {"a.txt", "y2k.dat", "/usr/no-such-name"},
                                                 "A.TXT          1234  08-26-95  9:05a\n"
                                                 "Y2K.DAT        1234  01-01-100  12:00a\n"
                                                 "Return Code: 0\n",
                                                 0},
                                         RunCase{"under_dev_naming_nothing_is_the_option_word",
                                                 {"a.txt", "secs.txt", "/devq-no-such-name"},
                                                 "",
                                                 0}),
                         duochk_test::CaseName);

} // namespace
