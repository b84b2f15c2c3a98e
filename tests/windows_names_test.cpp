// Windows names, paths and dates as the file system holds them: names beyond any ANSI code
// page, paths past the classic limit, and modification times from 1601 on. The runs are in
// UTC; zones are tested from the build machine's side (wine_zones.sh), since a Wine program
// takes its zone from the TZ that Wine itself was started with.
#include "fixture.h"
#include "helpers.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;
using duochk_test::Native;
using duochk_test::RunCase;
using duochk_test::RunDuochk;
using duochk_test::UtcTime;

namespace {

const std::int64_t Noon1995 = UtcTime(1995, 8, 26, 12, 0, 0);
const std::int64_t ElsewhenRead = UtcTime(2001, 2, 3, 4, 5, 6);

/// A folder of files with Unicode names and far-off dates, on tmpfs where the build machine
/// has it (Wine's Z: drive), since other file systems there keep no date before 1901.
class WideFiles : public testing::Test {
protected:
  static void SetUpTestSuite() {
    std::random_device Random;
    const fs::path Shm = L"Z:\\dev\\shm";
    std::error_code Error;
    const fs::path Base = fs::is_directory(Shm, Error) ? Shm : fs::temp_directory_path();
    do {
      Dir = Base / ("duochk-test-" + std::to_string(Random()));
    } while (!fs::create_directory(Dir));
    Make(u8"\u0101.txt", 3, Noon1995); // a with macron, beside a plain a
    Make(u8"a.txt", 5, Noon1995);
    Make(u8"f001.txt", 1, Noon1995);
    Make(u8"\u4e2d\u6587.txt", 2, Noon1995);
    Make(u8"\U0001F600.txt", 4, Noon1995);
    Make(u8"y1601", 1, UtcTime(1601, 1, 2, 12, 0, 0));
    Make(u8"y1960", 1, UtcTime(1960, 6, 1, 12, 0, 0));
    Make(u8"y1969", 1, UtcTime(1969, 12, 31, 23, 59, 59));
    Make(u8"y1970", 1, 0);
    Make(u8"y2038", 1, UtcTime(2038, 1, 19, 3, 14, 8));
    Make(u8"y2106", 1, UtcTime(2106, 2, 7, 6, 28, 16));
    Make(u8"y3000", 1, UtcTime(3000, 12, 31, 0, 0, 0));
    ASSERT_TRUE(fs::create_directory(Dir / "two words"));
    duochk_test::SetMTime(Dir / "two words", Noon1995);

    // Folders of 50 characters, six deep: a path of over 300 characters from the folder.
    LongPath = Dir.wstring();
    for (int Depth = 0; Depth < 6; ++Depth) {
      LongPath += L"\\" + std::wstring(49, L'd') + static_cast<wchar_t>(L'0' + Depth);
      ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + LongPath).c_str(), nullptr));
    }
    LongPath += L"\\f.txt";
    const std::wstring Prefixed = L"\\\\?\\" + LongPath;
    HANDLE File = CreateFileW(Prefixed.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(File, INVALID_HANDLE_VALUE);
    DWORD Done = 0;
    WriteFile(File, "1234567", 7, &Done, nullptr);
    CloseHandle(File);
    duochk_test::SetMTime(Prefixed, Noon1995);
  }

  static void TearDownTestSuite() {
    RemoveTree(Dir.wstring());
  }

  /// Removes Path and everything in it, each through the long-path prefix, so that the
  /// folders past the classic limit go too (the library's remove_all leaves them all here).
  static void RemoveTree(const std::wstring &Path) {
    WIN32_FIND_DATAW Found;
    HANDLE Find = FindFirstFileW((L"\\\\?\\" + Path + L"\\*").c_str(), &Found);
    if (Find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring Name = Found.cFileName;
        const std::wstring Inside = Path + L"\\" + Name;
        if (Name == L"." || Name == L"..") {
          continue;
        }
        if ((Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          RemoveTree(Inside);
        } else {
          DeleteFileW((L"\\\\?\\" + Inside).c_str());
        }
      } while (FindNextFileW(Find, &Found));
      FindClose(Find);
    }
    RemoveDirectoryW((L"\\\\?\\" + Path).c_str());
  }

  /// A file of Size bytes written at Time and, so that the two are never taken for each
  /// other, read at another time.
  static void Make(const char *Name, std::uintmax_t Size, std::int64_t Time) {
    const fs::path Path = Dir / fs::u8path(Name);
    std::ofstream(Path, std::ios::binary) << std::string(Size, 'x');
    duochk_test::SetMTime(Path, Time, ElsewhenRead);
  }

  /// The long path from the folder, as UTF-8.
  static std::string Relative(const std::wstring &Path) {
    return fs::path(Path.substr(Dir.wstring().size() + 1)).u8string();
  }

  static fs::path Dir;
  static std::wstring LongPath;
};

fs::path WideFiles::Dir;
std::wstring WideFiles::LongPath;

class WideRuns : public WideFiles, public testing::WithParamInterface<RunCase> {};

TEST_P(WideRuns, PrintsTheFilesOwnFacts) {
  duochk_test::ExpectRun(GetParam(), Dir);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WideRuns,
    testing::Values(RunCase{"macron_is_not_plain_a",
                            {u8"\u0101.txt", "a.txt"},
                            u8"\u0101.TXT           3  08-26-95  12:00p\n"
                            "A.TXT           5  08-26-95  12:00p\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"macron_alone_is_found",
                            {u8"\u0101.txt", "missing.txt"},
                            u8"\u0101.TXT                 3  08-26-95  12:00p\n"
                            "MISSING.TXT          File not found.\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"best_fit_is_not_found", {u8"\uff46001.txt", "f001.txt", "/q"}, "", 1},
                    // Two cells each for the ideographs and the emoji.
                    RunCase{"cjk_and_emoji",
                            {u8"\u4e2d\u6587.txt", u8"\U0001F600.txt"},
                            u8"\u4e2d\u6587.TXT           2  08-26-95  12:00p\n"
                            u8"\U0001F600.TXT             4  08-26-95  12:00p\n"
                            "Return Code: 1\n",
                            1},
                    // Quoted for its blank, and its backslash no escape of the quote.
                    RunCase{"quoted_folder_with_trailing_backslash",
                            {"two words\\", "two words"},
                            "TWO WORDS\\           0  08-26-95  12:00p\n"
                            "TWO WORDS            0  08-26-95  12:00p\n"
                            "Return Code: 0\n",
                            0},
                    RunCase{"quoted_folder_with_trailing_backslash_quiet",
                            {"two words\\", "two words", "/q"},
                            "",
                            0},
                    RunCase{"device_prefix_is_no_wildcard",
                            {"\\\\?\\Z:\\nothing\\here", "\\\\.\\Z:\\nothing\\here", "/q"},
                            "",
                            1}),
    duochk_test::CaseName);

INSTANTIATE_TEST_SUITE_P(
    Dates, WideRuns,
    testing::Values(RunCase{"y1601_and_y1969",
                            {"y1601", "y1969"},
                            "Y1601           1  01-02--299  12:00p\n"
                            "Y1969           1  12-31-69  11:59p\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"y1960_differs_from_y1969", {"y1960", "y1969", "/dq"}, "", 1},
                    RunCase{"y1970_and_y2038",
                            {"y1970", "y2038"},
                            "Y1970           1  01-01-70  12:00a\n"
                            "Y2038           1  01-19-138  3:14a\n"
                            "Return Code: 1\n",
                            1},
                    RunCase{"y2106_and_y3000",
                            {"y2106", "y3000"},
                            "Y2106           1  02-07-206  6:28a\n"
                            "Y3000           1  12-31-1100  12:00a\n"
                            "Return Code: 1\n",
                            1}),
    duochk_test::CaseName);

// "/" is the switch character: a third word that begins with it is the option word even when
// it names a folder, as the folder's path from the drive's root does here, led by "/q/..".
TEST_F(WideFiles, ThirdWordNamingAFolderIsTheOptionWord) {
  const std::string Folder = "/q/../" + Dir.relative_path().generic_u8string();
  ASSERT_NE(GetFileAttributesW((Dir.root_name() / fs::u8path(Folder)).c_str()),
            INVALID_FILE_ATTRIBUTES)
      << Folder << " names no folder";
  const duochk_test::RunResult Result = RunDuochk({"a.txt", "a.txt", Folder}, Dir);
  EXPECT_EQ(Result.Out, "");
  EXPECT_EQ(Result.ExitCode, 0);
}

TEST_F(WideFiles, PathsPastTheClassicLimitAreFound) {
  ASSERT_GT(LongPath.size(), 300u);
  const std::string Line = "     7  08-26-95  12:00p\n";
  const std::vector<std::vector<std::string>> Forms = {
      {Relative(LongPath), Relative(LongPath)},
      {fs::path(LongPath).u8string(), fs::path(L"\\\\?\\" + LongPath).u8string()},
      {"\\\\.\\" + fs::path(LongPath).u8string(), fs::path(LongPath).u8string()}};
  for (const std::vector<std::string> &Args : Forms) {
    const duochk_test::RunResult Result = RunDuochk(Args, Dir);
    EXPECT_EQ(Result.ExitCode, 0) << Args[0];
    EXPECT_NE(Result.Out.find(Native(Line)), std::string::npos) << Result.Out;
  }
}

} // namespace
