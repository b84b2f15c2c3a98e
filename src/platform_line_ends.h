// Output with CR LF line ends, shared by the platforms whose text files end lines so (Windows
// and DOS): each hands over its own buffer and its own way of writing one piece.
#ifndef DUOCHK_PLATFORM_LINE_ENDS_H
#define DUOCHK_PLATFORM_LINE_ENDS_H

#include <stddef.h>

namespace platform {

/// Passes Bytes to Send in pieces of at most Size bytes of Chunk, each line feed turned into
/// CR LF. False as soon as Send returns false for a piece: the rest is not tried.
template <typename Sink>
bool SendWithCrLf(const char *Bytes, size_t Count, char *Chunk, size_t Size, Sink Send) {
  size_t Used = 0;
  for (size_t I = 0; I < Count; ++I) {
    if (Used + 2 > Size) {
      if (!Send(Chunk, Used)) {
        return false;
      }
      Used = 0;
    }
    if (Bytes[I] == '\n') {
      Chunk[Used++] = '\r';
    }
    Chunk[Used++] = Bytes[I];
  }
  return Used == 0 || Send(Chunk, Used);
}

} // namespace platform

#endif
