// How the characters beyond ASCII of a name show: read as UTF-8, with their cells from
// Unicode's tables, where names are text (names_utf8.cpp); a byte a character where names are
// bytes of a code page (names_bytes.cpp, for DOS, which so carries neither the reader nor the
// table). The build picks the file.
#ifndef DUOCHK_NAMES_H
#define DUOCHK_NAMES_H

#include <stddef.h>

namespace duochk {

class TerminalQuery;

/// Where ShowBeyondAscii left off: the next byte of the name, the next byte of the shown name,
/// and the cells of what it showed.
struct Beyond {
  const unsigned char *In;
  char *Out;
  size_t Cells;
};

/// Shows the name from In, a byte above 0x7F, into Out: the characters beyond ASCII and the
/// plain ASCII among them, which Plain gives as shown (0 for a byte that ends the run). Stops
/// at any other byte, or once Out is past Full; past Full there is room for one character. On
/// a terminal whatever would act on the screen shows as "?".
Beyond ShowBeyondAscii(const unsigned char *In, char *Out, const char *Full,
                       TerminalQuery &Terminal, const char *Plain);

} // namespace duochk

#endif
