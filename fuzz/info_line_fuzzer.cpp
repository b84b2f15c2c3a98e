// The information lines for any names, sizes and modification times, times that have no
// calendar date included. Input: 8 bytes of size, 8 bytes of time, then the two names
// separated by a NUL byte.
#include "duochk.h"
#include "platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

/// One line: the name upper-cased in its field, then the facts or the note, one line feed.
void Check(const std::string &Name, std::size_t FNLen, const std::tm *Tm, std::uint64_t Sz) {
  const std::string Line = duochk::InfoLine(Name.c_str(), FNLen, Tm, Sz);
  const std::size_t Width = (FNLen > Name.size() ? FNLen : Name.size()) + 1;
  if (Line.size() < Width + 25 || Line.back() != '\n') {
    std::abort();
  }
  for (std::size_t I = 0; I < Width; ++I) {
    const char Want = I < Name.size() ? Name[I] : ' ';
    const char Upper = (Want >= 'a' && Want <= 'z') ? static_cast<char>(Want - 32) : Want;
    if (Line[I] != Upper) {
      std::abort();
    }
  }
  if (std::memchr(Line.data() + Width, '\n', Line.size() - Width - 1) != nullptr) {
    std::abort();
  }
  if (Tm == nullptr && Line.compare(Width, std::string::npos, "         File not found.\n") != 0) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  if (Size < 16) {
    return 0;
  }
  std::uint64_t Sz = 0;
  std::int64_t Time = 0;
  std::memcpy(&Sz, Data, 8);
  std::memcpy(&Time, Data + 8, 8);
  const std::string Names(reinterpret_cast<const char *>(Data + 16), Size - 16);
  const std::size_t Split = Names.find('\0');
  const std::string Name1 = Names.substr(0, Split);
  const std::string Name2 = Split == std::string::npos ? std::string() : Names.substr(Split + 1);
  if (Name2.find('\0') != std::string::npos) {
    return 0; // a command-line word holds no NUL
  }

  std::tm Tm{};
  const bool HasDate = platform::LocalTime(Time, Tm);
  const std::size_t FNLen = Name1.size() > Name2.size() ? Name1.size() : Name2.size();
  Check(Name1, FNLen, HasDate ? &Tm : nullptr, Sz);
  Check(Name2, FNLen, nullptr, Sz);
  return 0;
}
