// Where names are text: their characters beyond ASCII read as UTF-8 (WTF-8, lone surrogates
// included), each taking the cells that Unicode's tables give it.
#include "acts_on_screen.h"
#include "cell_table.h"
#include "duochk.h"
#include "utf8.h"

#include <stdint.h>

namespace duochk {

Beyond ShowBeyondAscii(const unsigned char *In, char *Out, TerminalQuery &Terminal) {
  // The name ends in a NUL, which continues no character: no byte past it is read.
  const utf8::Char Char = utf8::Decode(reinterpret_cast<const char *>(In), SIZE_MAX);
  if (screen::ActsOn(Char.Code, Char.WellFormed) && Terminal.IsTerminal()) {
    *Out = '?';
    return Beyond{Char.Bytes, 1, 1};
  }
  for (size_t I = 0; I < Char.Bytes; ++I) {
    Out[I] = static_cast<char>(In[I]);
  }
  // A lone byte shows as one replacement character. What the output makes of the character
  // counts, not what was typed: a code page that lacks it writes "?".
  const size_t Cells = Char.WellFormed ? cells::Of(Char.Code) : 1;
  return Beyond{Char.Bytes, Char.Bytes, platform::CellsWritten(Char.Code, Cells)};
}

} // namespace duochk
