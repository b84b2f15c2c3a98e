// The information lines of whole runs for any names, sizes and time records, fields out of
// their ranges included. Input: 8 bytes of size, 6 fields of 4 bytes each (year, month, day,
// hour, minute, second), then the two names separated by a NUL byte. The first name is found
// with that record; the second, unless it is the first, is not.
#include "acts_on_screen.h"
#include "standin_platform.h"
#include "utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

/// The lines and the return code: the code the run ended with, as its last line; off a
/// terminal the first name first, unchanged but for the case of a to z, and the second name's
/// line last when it is missing; on a terminal nothing that acts on the screen but the three
/// line ends.
void Check(const std::string &Name1, const std::string &Name2, bool Terminal, int Code,
           const std::string &Output) {
  const std::string Last = "Return Code: " + std::to_string(Code) + "\n";
  if ((Code != 0 && Code != 1) || Output.size() < Last.size() ||
      Output.compare(Output.size() - Last.size(), Last.size(), Last) != 0) {
    std::abort();
  }
  const std::string Note = "         File not found.\n";
  const std::string Lines = Output.substr(0, Output.size() - Last.size());
  if (Name2 != Name1 && (Lines.size() < Note.size() ||
                         Lines.compare(Lines.size() - Note.size(), Note.size(), Note) != 0)) {
    std::abort();
  }
  for (std::size_t I = 0; !Terminal && I < Name1.size(); ++I) {
    const char Typed = Name1[I];
    const char Upper = Typed >= 'a' && Typed <= 'z' ? static_cast<char>(Typed - 'a' + 'A') : Typed;
    if (I >= Output.size() || Output[I] != Upper) {
      std::abort();
    }
  }
  int LineEnds = 0;
  for (std::size_t I = 0; Terminal && I < Output.size();) {
    const utf8::Char Char = utf8::Decode(Output.data() + I, Output.size() - I);
    if (Char.Code == '\n') {
      ++LineEnds;
    } else if (screen::ActsOn(Char.Code, Char.WellFormed)) {
      std::abort();
    }
    I += Char.Bytes;
  }
  if (Terminal && LineEnds != 3) {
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
  standin::World World;
  World.Files = {{Name1, Sz, Tm}};
  World.Terminal = (Sz & 1) != 0;
  const int Code = standin::Run(World, {Name1, Name2});
  Check(Name1, Name2, World.Terminal, Code, World.Output);
  return 0;
}
