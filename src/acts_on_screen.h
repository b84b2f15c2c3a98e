// Which characters of a name a terminal would act on instead of showing: the one rule for the
// program, which shows each of them as "?" on a terminal, and for its tests and fuzzers.
//
// Freestanding: no library, so that every platform's build can include it.
#ifndef DUOCHK_ACTS_ON_SCREEN_H
#define DUOCHK_ACTS_ON_SCREEN_H

#include <stdint.h>

namespace screen {

/// True for a character that a terminal acts on: the C0 controls and DEL; the C1 controls,
/// also as a lone byte from 0x80 to 0x9F, which terminals that honour 8-bit controls read as
/// one; and, well formed, the bidirectional formatting characters, which turn the text around
/// them (U+202E makes "txt.exe" read "exe.txt"), and the line and paragraph separators, which
/// break the line. Code is a code point, or a lone byte's own value where WellFormed is false.
/// Where names are bytes of a code page, only bytes below 0x80 are asked about: from 0x80 on
/// they are letters.
constexpr bool ActsOn(uint32_t Code, bool WellFormed) {
  if (Code < 0x20 || (Code >= 0x7F && Code <= 0x9F)) {
    return true;
  }
  // Most characters of a name lie outside U+061C to U+2069, and are told apart at once.
  if (!WellFormed || Code < 0x61C || Code > 0x2069) {
    return false;
  }
  return Code == 0x61C || Code == 0x200E || Code == 0x200F || Code == 0x2028 || Code == 0x2029 ||
         (Code >= 0x202A && Code <= 0x202E) || Code >= 0x2066;
}

} // namespace screen

#endif
