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
  // The cells are the bytes shown, less those that show fewer cells than they have bytes.
  const char *const Start = Out;
  size_t Fewer = 0;
  while (Out <= Full) {
    unsigned Lead = In[0];
    const char Shows = Plain[Lead];
    if (Shows != 0) {
      // Plain ASCII among the characters (an "e" before its accent, a "_" between words), two
      // bytes a round where both are plain: the second may land past Full, in the room for
      // one character. After a lone plain byte the character that ends it is read at once.
      Out[0] = Shows;
      const char Next = Plain[In[1]];
      if (Next != 0) {
        Out[1] = Next;
        Out += 2;
        In += 2;
        continue;
      }
      ++Out;
      ++In;
      if (Out > Full) {
        break;
      }
      Lead = In[0];
    }
    // The characters of two and three bytes, taken at once where they are well formed and
    // cannot act on a terminal. A byte is read only after a lead, or after a byte that
    // continued the character: none of them is the string's end.
    if (Lead - 0xC3 < 9 && utf8::Continues(In[1])) {
      // U+00C0 to U+02FF, the accented Latin letters: one cell each.
      __builtin_memcpy(Out, In, 2);
      Out += 2;
      In += 2;
      ++Fewer;
      continue;
    }
    if (Lead - 0xC2 < 0x1E && utf8::Continues(In[1])) {
      // The rest of U+0080 to U+07FF: Greek, Cyrillic, Hebrew, Arabic; the C1 controls (to
      // U+009F) and the Arabic letter mark act on a terminal.
      const unsigned Second = In[1];
      const uint32_t Code = ((Lead & 0x1F) << 6) | (Second & 0x3F);
      if (Code >= 0xA0 && Code != 0x61C) {
        __builtin_memcpy(Out, In, 2);
        Out += 2;
        In += 2;
        Fewer += 2 - cells::Of(Code);
        continue;
      }
    } else if (Lead - 0xE1 < 0xF && utf8::Continues(In[1]) && utf8::Continues(In[2])) {
      // U+1000 to U+FFFF (E0 leads the rest, with a narrower second byte); the marks from
      // U+200E to U+2069 that turn or break a line act on a terminal.
      const unsigned Second = In[1];
      const unsigned Third = In[2];
      const uint32_t Code = ((Lead & 0x0F) << 12) | ((Second & 0x3F) << 6) | (Third & 0x3F);
      if (Code - 0x200E >= 0x5C) {
        __builtin_memcpy(Out, In, 2);
        Out[2] = static_cast<char>(Third);
        Out += 3;
        In += 3;
        Fewer += 3 - cells::Of(Code);
        continue;
      }
    }
    if (Lead < 0x80) {
      break;
    }
    const utf8::Char Char = utf8::Decode(reinterpret_cast<const char *>(In), SIZE_MAX);
    if (ActsOnScreen(Char) && Terminal.IsTerminal()) {
      *Out++ = '?'; // one byte, one cell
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
      Fewer += Char.Bytes - (Char.Code < 0x300 ? 1 : cells::Of(Char.Code));
    }
    In += Char.Bytes;
  }
  return Beyond{In, Out, static_cast<size_t>(Out - Start) - Fewer};
}

} // namespace duochk
