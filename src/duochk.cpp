#include "duochk.h"

#include "platform.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace duochk {

// Two of the pieces hold two lines each, written as two literals side by side.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
const char *const usage_message1[25] = {
    "DUOCHK V1.0 ........................... Zentrovalkimar, August 26, 1995\n\n",
    "  It checks dates, time and/or size of two files specified as parameters.\n\n"
    "  Usage: DUOCHK file1 file2 [/[d][t][s][q]]\n\n",
    "     /d: Check dates.\n",
    "     /t: Check times.\n",
    "     /s: Check sizes.\n",
    "     /q: Quiet. Do not display file information.\n\n",
    "     \"d\", \"t\", \"s\" and \"q\" can be combined in any way in any order.\n",
    "     For example, \"/dt\", or \"/td\" checks if the dates and the times\n",
    "     are same. \"/dsq\" or \"/qsd\" checks if the dates and the sizes are same.\n",
    "     If no options are specified, or only \"/q\" is specified, it assumes\n",
    "     \"/dts\" or \"dtsq\" respectively.\n\n",
    "  Return code (errorlevel code):\n",
    "     0: All of the specified items are same.\n"
    "     1: One or more of the specified items are different.\n",
    "        Or, specified file(s) not found.\n\n\n",
    "Press any key to exit.\n",
    nullptr,
};
// NOLINTEND(bugprone-suspicious-missing-comma)

const char *const *const usage_message[5] = {usage_message1, nullptr, nullptr, nullptr, nullptr};

const char clear_screen[] = "cls";

namespace {

// Every page has as many slots as the first; the first null slot ends a page.
constexpr std::size_t PieceSlots = sizeof usage_message1 / sizeof usage_message1[0];

[[noreturn]] void OutOfMemory() {
  // Printing must not allocate: stdio falls back to unbuffered output when it cannot.
  std::fputs("Not enough memory to run the program\n", stdout);
  std::exit(1);
}

/// Names that no status query is asked about: a wildcard pattern, or a bare drive such as
/// "C:". They count as not found everywhere, so a script gets the same verdict on every
/// platform.
bool NeverFound(const char *FileName) {
  if (std::strpbrk(FileName, "?*") != nullptr) {
    return true;
  }
  const char Drive = FileName[0];
  const bool IsLetter = (Drive >= 'a' && Drive <= 'z') || (Drive >= 'A' && Drive <= 'Z');
  return IsLetter && FileName[1] == ':' && FileName[2] == '\0';
}

/// Ends the run with Code, or with 1 when what was printed could not all be written: 0 also
/// says that the lines reached their reader.
[[noreturn]] void Exit(int Code) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    Code = 1;
  }
  std::exit(Code);
}

/// Upper-cases the letters a to z in place; every other byte, whatever the locale says,
/// stays as it is.
void UpperAscii(std::string &Text) {
  for (char &C : Text) {
    if (C >= 'a' && C <= 'z') {
      C = static_cast<char>(C - 'a' + 'A');
    }
  }
}

} // namespace

void StartUp() {
  std::set_new_handler(OutOfMemory);
  platform::StartUp();
}

void *MallocE(std::size_t NumberOfBytes) {
  void *Address = std::malloc(NumberOfBytes);
  if (Address == nullptr) {
    OutOfMemory();
  }
  return Address;
}

void ParseParam(int argc, const char *const *argv, const char *&FileName1, const char *&FileName2,
                bool &ChkDt, bool &ChkTm, bool &ChkSz, bool &Quiet) {
  FileName1 = argv[1];
  FileName2 = argv[2];
  if (argc >= 4 && argv[3][0] == '/') {
    // Only the four characters after the slash are searched for option letters.
    const std::string_view Letters = std::string_view(argv[3]).substr(1, 4);
    auto Has = [Letters](char Lower, char Upper) {
      return Letters.find(Lower) != std::string_view::npos ||
             Letters.find(Upper) != std::string_view::npos;
    };
    ChkDt = Has('d', 'D');
    ChkTm = Has('t', 'T');
    ChkSz = Has('s', 'S');
    Quiet = Has('q', 'Q');
  } else {
    ChkDt = ChkTm = ChkSz = true;
    Quiet = false;
  }
  if (!ChkDt && !ChkTm && !ChkSz) {
    ChkDt = ChkTm = ChkSz = true;
  }
}

std::tm *GetDtTmSz(const char *FileName, std::uint64_t &Sz) {
  platform::FileStatus FileStat{};
  if (NeverFound(FileName) || !platform::StatFile(FileName, FileStat)) {
    return nullptr;
  }
  // A private copy of the broken-down time, so that the second lookup cannot overwrite the
  // first. A time that has no calendar date counts as not found, and the size is then left
  // alone like that of any missing file.
  auto *Tm = new (MallocE(sizeof(std::tm))) std::tm{};
  if (!platform::LocalTime(FileStat.MTime, *Tm)) {
    return nullptr;
  }
  Sz = FileStat.Size;
  return Tm;
}

int Verdict(const std::tm *Tm1, const std::tm *Tm2, std::uint64_t Sz1, std::uint64_t Sz2,
            bool ChkDt, bool ChkTm, bool ChkSz) {
  if (Tm1 == nullptr || Tm2 == nullptr) {
    return 1;
  }
  if (ChkDt && (Tm1->tm_year != Tm2->tm_year || Tm1->tm_mon != Tm2->tm_mon ||
                Tm1->tm_mday != Tm2->tm_mday)) {
    return 1;
  }
  // The seconds count although the information lines show only hours and minutes.
  if (ChkTm &&
      (Tm1->tm_hour != Tm2->tm_hour || Tm1->tm_min != Tm2->tm_min || Tm1->tm_sec != Tm2->tm_sec)) {
    return 1;
  }
  if (ChkSz && Sz1 != Sz2) {
    return 1;
  }
  return 0;
}

namespace {

/// Room for the part of a line after the name field, whatever the size and the year.
using FactsBuffer = char[128];

/// Writes the part of a line after the name field into Facts: size, date and 12-hour time,
/// or the not-found note when Tm is null.
void FormatFacts(const std::tm *Tm, std::uint64_t Sz, FactsBuffer &Facts) {
  if (Tm == nullptr) {
    std::snprintf(Facts, sizeof Facts, "%s", "         File not found.\n");
    return;
  }
  // Years count from 1900 and are shown unchanged: 2000 is 100.
  const int Year = Tm->tm_year;
  const int Mon = Tm->tm_mon + 1;
  const int Day = Tm->tm_mday;
  const char AmPm = Tm->tm_hour >= 12 ? 'p' : 'a';
  int Hour = Tm->tm_hour > 12 ? Tm->tm_hour - 12 : Tm->tm_hour;
  if (Hour == 0) {
    Hour = 12;
  }
  const int Min = Tm->tm_min;

  std::snprintf(Facts, sizeof Facts, "%11" PRIu64 "  %02d-%02d-%02d % 2d:%02d%c\n", Sz, Mon, Day,
                Year, Hour, Min, AmPm);
}

} // namespace

std::string InfoLine(const char *FileName, std::size_t FNLen, const std::tm *Tm, std::uint64_t Sz) {
  // The name field is one blank wider than the longer of the two names. The line is built
  // at its final size in one allocation, which matters for a name of many kilobytes.
  FactsBuffer Facts;
  FormatFacts(Tm, Sz, Facts);
  const std::size_t Width = std::max(FNLen, std::strlen(FileName)) + 1;
  std::string FileNameC;
  FileNameC.reserve(Width + std::strlen(Facts));
  FileNameC.assign(FileName);
  FileNameC.resize(Width, ' ');
  UpperAscii(FileNameC);
  FileNameC.append(Facts);
  return FileNameC;
}

void DisplayFileInfoOne(const char *FileName, std::size_t FNLen, const std::tm *Tm,
                        std::uint64_t Sz) {
  const std::string Line = InfoLine(FileName, FNLen, Tm, Sz);
  std::fwrite(Line.data(), 1, Line.size(), stdout);
}

void DisplayFileInfo(const char *FileName1, const char *FileName2, const std::tm *Tm1,
                     const std::tm *Tm2, std::uint64_t Sz1, std::uint64_t Sz2) {
  const std::size_t FNLen1 = std::strlen(FileName1);
  const std::size_t FNLen2 = std::strlen(FileName2);
  const std::size_t FNLen = FNLen1 > FNLen2 ? FNLen1 : FNLen2;
  DisplayFileInfoOne(FileName1, FNLen, Tm1, Sz1);
  DisplayFileInfoOne(FileName2, FNLen, Tm2, Sz2);
}

void PrintUsage() {
  for (const char *const *Page : usage_message) {
    if (Page == nullptr) {
      break;
    }
    platform::ClearScreen(clear_screen);
    for (std::size_t Piece = 0; Piece < PieceSlots && Page[Piece] != nullptr; ++Piece) {
      std::fputs(Page[Piece], stdout);
    }
    // The whole page is on the screen before the wait begins.
    std::fflush(stdout);
    platform::WaitKey();
  }
  Exit(0);
}

void ExitRet(int RetCode, bool Quiet) {
  if (!Quiet) {
    std::printf("Return Code: %d\n", RetCode);
  }
  Exit(RetCode);
}

} // namespace duochk
