// Where names are bytes of a code page (DOS): every byte is a character of one cell, shown as
// it is; from 0x80 to 0x9F they are letters (in code page 437, 0x82 is an e with an acute
// accent), not controls.
#include "duochk.h"

namespace duochk {

Beyond ShowBeyondAscii(const unsigned char *In, char *Out, TerminalQuery & /*Terminal*/) {
  *Out = static_cast<char>(*In);
  return Beyond{1, 1, 1};
}

} // namespace duochk
