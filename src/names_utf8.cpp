// Where names are text: their characters beyond ASCII read as UTF-8 (WTF-8, lone surrogates
// included), each taking the cells that Unicode's tables give it.
#include "acts_on_screen.h"
#include "cell_table.h"
#include "duochk.h"
#include "utf8.h"

#include <stdint.h>

namespace duochk {

Beyond ShowBeyondAscii(const unsigned char *In, char *Out, TerminalQuery &Terminal) {
  Beyond Run{0, 0, 0};
  // The name ends in a NUL, which continues no character and ends the run: no byte past it
  // is read.
  while (In[Run.Read] > 0x7F) {
    const unsigned char *const From = In + Run.Read;
    char *const To = Out + Run.Written;
    const utf8::Char Char = utf8::Decode(reinterpret_cast<const char *>(From), SIZE_MAX);
    Run.Read += Char.Bytes;
    if (screen::ActsOn(Char.Code, Char.WellFormed) && Terminal.IsTerminal()) {
      *To = '?';
      Run.Written += 1;
      Run.Cells += 1;
      continue;
    }
    for (size_t I = 0; I < Char.Bytes; ++I) {
      To[I] = static_cast<char>(From[I]);
    }
    Run.Written += Char.Bytes;
    // A lone byte shows as one replacement character. What the output makes of the character
    // counts, not what was typed: a code page that lacks it writes "?".
    Run.Cells += platform::CellsWritten(Char.Code, Char.WellFormed ? cells::Of(Char.Code) : 1);
  }
  return Run;
}

} // namespace duochk
