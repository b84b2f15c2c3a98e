// Option parsing on any command line: words of any bytes and length, any count of them, on
// the fuzzer's platform. The input's NUL bytes separate the words, as they do in the
// process's argument block.
#include "duochk.h"
#include "standin_platform.h"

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

  // The third word's "d", "t", "s" and "q" count in the first four bytes after its slash
  // that are not "f"; an "f" counts anywhere after the slash.
  const std::string_view Third = Words.size() > 3 ? Words[3] : std::string_view();
  std::string Letters;
  bool WantsFat = false;
  for (std::size_t I = 1; I < Third.size(); ++I) {
    if (Third[I] == 'f' || Third[I] == 'F') {
      WantsFat = true;
    } else if (Letters.size() < 4) {
      Letters += Third[I];
    }
  }
  auto Wants = [&Letters](const char *Letter) {
    return Letters.find_first_of(Letter) != std::string::npos;
  };

  // Each command line three times: where "/" is the switch character, and where paths begin
  // with "/", once with every word naming a file and once with none.
  for (const int Platform : {0, 1, 2}) {
    standin::World World;
    World.SlashBeginsPaths = Platform != 0;
    if (Platform != 2) {
      for (const std::string &Each : Words) {
        World.Files.push_back({Each, 0, {}});
      }
    }
    standin::Use(&World);
    const char *FileName1 = nullptr;
    const char *FileName2 = nullptr;
    bool ChkDt = false, ChkTm = false, ChkSz = false, Quiet = false, FatTm = false;
    duochk::ParseParam(static_cast<int>(Words.size()), ArgV.data(), FileName1, FileName2, ChkDt,
                       ChkTm, ChkSz, Quiet, FatTm);
    standin::Use(nullptr);

    // The names are the words themselves; a third word beginning with "/" is the option word
    // unless it names a file where paths begin with "/"; some comparison is always chosen.
    const bool HasOption = !Third.empty() && Third[0] == '/' && Platform != 1;
    const bool AnyChosen = HasOption && (Wants("dD") || Wants("tT") || Wants("sS"));
    if (FileName1 != ArgV[1] || FileName2 != ArgV[2] || ChkDt != (!AnyChosen || Wants("dD")) ||
        ChkTm != (!AnyChosen || Wants("tT")) || ChkSz != (!AnyChosen || Wants("sS")) ||
        Quiet != (HasOption && Wants("qQ")) || FatTm != (HasOption && WantsFat)) {
      std::abort();
    }
  }
  return 0;
}
