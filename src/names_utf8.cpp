// Where names are text: their characters beyond ASCII read as UTF-8 (WTF-8, lone surrogates
// included), each taking the cells that Unicode's tables give it.
#include "cell_table.h"
#include "duochk.h"
#include "utf8.h"

#include <stdint.h>

namespace duochk {

namespace {

/// A character a terminal would act on instead of showing. A lone byte from 0x80 to 0x9F
/// counts with the C1 controls, which terminals that honour 8-bit controls read it as; the
/// bidirectional formatting characters turn the text around them (U+202E makes "txt.exe"
/// read "exe.txt"), and the line and paragraph separators break the line.
bool ActsOnScreen(const utf8::Char &Char) {
  const uint32_t Code = Char.Code;
  if (Code < 0x61C) {
    return Code >= 0x80 && Code <= 0x9F;
  }
  return Char.WellFormed &&
         (Code == 0x61C || Code == 0x200E || Code == 0x200F || Code == 0x2028 || Code == 0x2029 ||
          (Code >= 0x202A && Code <= 0x202E) || (Code >= 0x2066 && Code <= 0x2069));
}

} // namespace

Beyond ShowBeyondAscii(const unsigned char *In, char *Out, const char *Full,
                       TerminalQuery &Terminal, const char *Plain) {
  size_t Cells = 0;
  while (Out <= Full) {
    if (*In < 0x80) {
      const char Shows = Plain[*In];
      if (Shows == 0) {
        break;
      }
      *Out++ = Shows;
      ++Cells;
      ++In;
      continue;
    }
    const utf8::Char Char = utf8::Decode(reinterpret_cast<const char *>(In), SIZE_MAX);
    if (ActsOnScreen(Char) && Terminal.IsTerminal()) {
      *Out++ = '?';
      ++Cells;
    } else {
      // A byte is read only after one that continued the character: a lone byte's
      // successor is at most the string's end, and its copy is overwritten.
      Out[0] = static_cast<char>(In[0]);
      Out[1] = static_cast<char>(In[1]);
      if (Char.Bytes > 2) {
        Out[2] = static_cast<char>(In[2]);
        if (Char.Bytes > 3) {
          Out[3] = static_cast<char>(In[3]);
        }
      }
      Out += Char.Bytes;
      // A lone byte shows as one replacement character.
      Cells += Char.Code < 0x300 ? 1 : cells::Of(Char.Code);
    }
    In += Char.Bytes;
  }
  return Beyond{In, Out, Cells};
}

} // namespace duochk
