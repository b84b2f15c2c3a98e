// The information lines for any names, sizes and time records, fields out of their ranges
// included. Input: 8 bytes of size, 6 fields of 4 bytes each (year, month, day, hour, minute,
// second), then the two names separated by a NUL byte.
#include "duochk.h"
#include "standin_platform.h"
#include "utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

/// Whether Char would act on a terminal: a C1 control (or a lone byte from 0x80 to 0x9F), a
/// bidirectional formatting character, or the line or paragraph separator.
bool ActsOnScreen(const utf8::Char &Char) {
  const std::uint32_t C = Char.Code;
  return (C >= 0x80 && C <= 0x9F) ||
         (Char.WellFormed &&
          (C == 0x61C || C == 0x200E || C == 0x200F || C == 0x2028 || C == 0x2029 ||
           (C >= 0x202A && C <= 0x202E) || (C >= 0x2066 && C <= 0x2069)));
}

/// One line: never more than the room asked for, one line feed at its end, no lower-case
/// letter a to z in the name, the note when the file is missing, and on a terminal no control
/// character at all but that line feed.
void Check(const std::string &Name, const duochk::NameField &Shown, const duochk::Columns &Cols,
           bool Terminal, const platform::DateTime *Tm, std::uint64_t Sz) {
  std::string Line;
  for (std::size_t Piece = 0; Piece < Shown.PieceCount; ++Piece) {
    Line.append(Shown.Pieces[Piece].Bytes, Shown.Pieces[Piece].Size);
  }
  const std::size_t Room = duochk::LineTailSize(Shown, Cols, Tm, Sz);
  std::string Tail(Room, '\0');
  Tail.resize(duochk::LineTail(Tail.data(), Shown, Cols, Tm, Sz));
  Line += Tail;
  if (Tail.size() > Room || Shown.Size > Name.size() || Shown.Cells > 2 * Name.size() ||
      Line.size() != Shown.Size + Tail.size() || Tail.size() < 25 || Line.back() != '\n' ||
      (!Terminal && Shown.Size != Name.size())) {
    std::abort();
  }
  // Off a terminal the name's bytes come first, unchanged but for the case of a to z.
  for (std::size_t I = 0; !Terminal && I < Name.size(); ++I) {
    const char Typed = Name[I];
    const char Upper = Typed >= 'a' && Typed <= 'z' ? static_cast<char>(Typed - 'a' + 'A') : Typed;
    if (Line[I] != Upper) {
      std::abort();
    }
  }
  // On a terminal nothing but the line's end acts on the screen.
  for (std::size_t I = 0; Terminal && I + 1 < Line.size();) {
    const auto Byte = static_cast<unsigned char>(Line[I]);
    const utf8::Char Char = utf8::Decode(Line.data() + I, Line.size() - 1 - I);
    if (Byte < 0x20 || Byte == 0x7F || ActsOnScreen(Char)) {
      std::abort();
    }
    I += Char.Bytes;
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
  fuzz_standin::FreeHeap(); // the name fields of the input before
  const bool Terminal = (Sz & 1) != 0;
  duochk::TerminalQuery Query = duochk::TerminalQuery::Known(Terminal);
  const duochk::NameField Shown1 = duochk::ShowName(Name1.c_str(), Query);
  const duochk::NameField Shown2 = duochk::ShowName(Name2.c_str(), Query);
  const duochk::Columns Cols = duochk::LineColumns(Shown1, Shown2, &Tm, nullptr, Sz, 0);
  Check(Name1, Shown1, Cols, Terminal, &Tm, Sz);
  Check(Name2, Shown2, Cols, Terminal, nullptr, Sz);
  return 0;
}
