// Option parsing on any command line: words of any bytes and length, any count of them. The
// input's NUL bytes separate the words, as they do in the process's argument block.
#include "duochk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  std::vector<std::string> Words = {"duochk"};
  std::string Word;
  for (std::size_t I = 0; I < Size; ++I) {
    if (Data[I] == 0) {
      Words.push_back(Word);
      Word.clear();
    } else {
      Word += static_cast<char>(Data[I]);
    }
  }
  Words.push_back(Word);
  if (Words.size() < 3) {
    return 0; // the usage page, never parsed
  }
  std::vector<const char *> ArgV;
  for (const std::string &Each : Words) {
    ArgV.push_back(Each.c_str());
  }
  ArgV.push_back(nullptr);

  const char *FileName1 = nullptr;
  const char *FileName2 = nullptr;
  bool ChkDt = false, ChkTm = false, ChkSz = false, Quiet = false, FatTm = false;
  duochk::ParseParam(static_cast<int>(Words.size()), ArgV.data(), FileName1, FileName2, ChkDt,
                     ChkTm, ChkSz, Quiet, FatTm);

  // The names are the words themselves, some comparison is always chosen, and quiet and
  // FAT's grain come only from a "q" or an "f" among the four bytes after the third word's
  // slash.
  const bool HasOption = Words.size() > 3 && !Words[3].empty() && Words[3][0] == '/';
  const std::string_view Letters =
      HasOption ? std::string_view(Words[3]).substr(1, 4) : std::string_view();
  const bool WantsQuiet = Letters.find_first_of("qQ") != std::string_view::npos;
  const bool WantsFat = Letters.find_first_of("fF") != std::string_view::npos;
  if (FileName1 != ArgV[1] || FileName2 != ArgV[2] || !(ChkDt || ChkTm || ChkSz) ||
      Quiet != WantsQuiet || FatTm != WantsFat) {
    std::abort();
  }
  return 0;
}
