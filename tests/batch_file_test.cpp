// A batch file that branches on duochk's errorlevel, run by the command interpreter itself.
#include "fixture.h"
#include "helpers.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using duochk_test::DatedFiles;

class BatchFile : public DatedFiles {};

TEST_F(BatchFile, BranchesOnTheErrorlevel) {
  std::string Program = DUOCHK_EXE;
  if (!Program.empty() && Program[0] == '/') {
    Program = "Z:" + Program; // the build machine's files under Wine
  }
  std::ofstream Batch(Dir / "check.bat", std::ios::binary);
  Batch << "@echo off\r\n";
  const char *const Runs[][2] = {{"equal", "a.txt a.txt /q"},
                                 {"sizes", "a.txt one /sq"},
                                 {"missing", "a.txt gone.txt /q"},
                                 {"wildcard", "a.* a.txt /q"}};
  for (const auto &Run : Runs) {
    Batch << "\"" << Program << "\" " << Run[1] << "\r\n"
          << "if errorlevel 1 echo " << Run[0] << " differ\r\n"
          << "if not errorlevel 1 echo " << Run[0] << " agree\r\n";
  }
  Batch.close();

  const duochk_test::RunResult Result =
      duochk_test::RunProgram("cmd.exe", {"/c", "check.bat"}, Dir);
  EXPECT_EQ(Result.Out, "equal agree\r\n"
                        "sizes differ\r\n"
                        "missing differ\r\n"
                        "wildcard differ\r\n");
}

} // namespace
