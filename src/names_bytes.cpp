// Where names are bytes of a code page (DOS): every byte is a character of one cell, shown as
// it is; from 0x80 to 0x9F they are letters (in code page 437, 0x82 is an e with an acute
// accent), not controls.
#include "duochk.h"

namespace duochk {

Beyond ShowBeyondAscii(const unsigned char *In, char *Out, const char *Full,
                       TerminalQuery & /*Terminal*/, const char *Plain) {
  size_t Cells = 0;
  for (; Out <= Full && (*In >= 0x80 || Plain[*In] != 0); ++In, ++Cells) {
    *Out++ = *In >= 0x80 ? static_cast<char>(*In) : Plain[*In];
  }
  return Beyond{In, Out, Cells};
}

} // namespace duochk
