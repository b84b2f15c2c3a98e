// The information lines for any names, sizes and time records, fields out of their ranges
// included. Input: 8 bytes of size, 6 fields of 4 bytes each (year, month, day, hour, minute,
// second), then the two names separated by a NUL byte.
#include "duochk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

/// One line: never more than the room asked for, one line feed at its end, no lower-case
/// letter a to z in the name, the note when the file is missing, and on a terminal no control
/// character at all but that line feed.
void Check(const std::string &Name, const duochk::Columns &Cols, const platform::DateTime *Tm,
           std::uint64_t Sz) {
  const std::size_t Room = duochk::InfoLineSize(Name.c_str(), Cols, Tm, Sz);
  std::string Line(Room, '\0');
  Line.resize(duochk::InfoLine(Line.data(), Name.c_str(), Cols, Tm, Sz));
  if (Line.size() > Room || Line.size() < Name.size() / 2 + 25 || Line.back() != '\n') {
    std::abort();
  }
  for (std::size_t I = 0; I + 1 < Line.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Line[I]);
    // Off a terminal the name's bytes come first, unchanged but for the case of a to z.
    const bool InName = !Cols.Terminal && I < Name.size();
    if ((InName && Byte >= 'a' && Byte <= 'z') ||
        (Cols.Terminal && (Byte < 0x20 || Byte == 0x7F))) {
      std::abort();
    }
  }
  const std::string Note = "         File not found.\n";
  if (Tm == nullptr && Line.compare(Line.size() - Note.size(), Note.size(), Note) != 0) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  constexpr std::size_t Head = 8 + 6 * 4;
  if (Size < Head) {
    return 0;
  }
  std::uint64_t Sz = 0;
  std::int32_t Fields[6];
  std::memcpy(&Sz, Data, 8);
  std::memcpy(Fields, Data + 8, sizeof Fields);
  const std::string Names(reinterpret_cast<const char *>(Data + Head), Size - Head);
  const std::size_t Split = Names.find('\0');
  const std::string Name1 = Names.substr(0, Split);
  const std::string Name2 = Split == std::string::npos ? std::string() : Names.substr(Split + 1);
  if (Name2.find('\0') != std::string::npos) {
    return 0; // a command-line word holds no NUL
  }

  platform::DateTime Tm{};
  Tm.tm_year = Fields[0];
  Tm.tm_mon = Fields[1];
  Tm.tm_mday = Fields[2];
  Tm.tm_hour = Fields[3];
  Tm.tm_min = Fields[4];
  Tm.tm_sec = Fields[5];
  const duochk::Columns Cols =
      duochk::LineColumns(Name1.c_str(), Name2.c_str(), &Tm, nullptr, Sz, 0, (Sz & 1) != 0);
  Check(Name1, Cols, &Tm, Sz);
  Check(Name2, Cols, nullptr, Sz);
  return 0;
}
