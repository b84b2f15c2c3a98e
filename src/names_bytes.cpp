// Where names are bytes of a code page (DOS): every byte is a character of one cell, shown as
// it is; from 0x80 to 0x9F they are letters (in code page 437, 0x82 is an e with an acute
// accent), not controls.
#include "duochk.h"

namespace duochk {

Beyond ShowBeyondAscii(const unsigned char *In, char *Out, TerminalQuery & /*Terminal*/) {
  size_t Count = 0;
  while (In[Count] > 0x7F) {
    Out[Count] = static_cast<char>(In[Count]);
    ++Count;
  }
  return Beyond{Count, Count, Count};
}

} // namespace duochk
