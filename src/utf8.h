// Reading and writing UTF-8, by one rule for the whole program: the core, which counts the
// cells a name takes, and the Windows layer, which turns names into UTF-16 and back.
//
// Names are UTF-8 extended as WTF-8: the three-byte forms of the surrogates U+D800 to U+DFFF
// count as characters too, since a Windows name may hold one unpaired and must survive the
// way there and back. Anything else that is not UTF-8 (an overlong form, a cut sequence, a
// code point past U+10FFFF, a stray continuation byte) is a lone byte of its own.
//
// Freestanding: no library, so that every platform's build can include it.
#ifndef DUOCHK_UTF8_H
#define DUOCHK_UTF8_H

#include <stddef.h>
#include <stdint.h>

namespace utf8 {

/// One character read from UTF-8 text.
struct Char {
  uint32_t Code;   ///< the code point; for a lone byte, the byte's own value
  size_t Bytes;    ///< the bytes it takes, 1 to 4
  bool WellFormed; ///< false for a lone byte that is part of no well-formed sequence
};

/// True for a byte that continues a character, 0x80 to 0xBF: as a signed byte, one below
/// -0x40.
constexpr bool Continues(uint8_t Byte) {
  return static_cast<int8_t>(Byte) < -0x40;
}

/// Reads the character at At, which has Left bytes (at least one). A byte past the first is
/// read only while every byte before it continued the sequence, so text that ends in a NUL
/// may be read with Left = SIZE_MAX: the NUL continues nothing.
constexpr Char Decode(const char *At, size_t Left) {
  const auto Byte = [At](size_t I) { return static_cast<uint32_t>(static_cast<uint8_t>(At[I])); };
  const uint32_t Lead = Byte(0);
  if (Lead < 0x80) {
    return Char{Lead, 1, true};
  }
  const Char Lone{Lead, 1, false};
  if (Lead < 0xC2 || Lead > 0xF4 || Left < 2) {
    return Lone;
  }
  const uint32_t Second = Byte(1);
  if (!Continues(static_cast<uint8_t>(Second))) {
    return Lone;
  }
  if (Lead < 0xE0) {
    return Char{((Lead & 0x1F) << 6) | (Second & 0x3F), 2, true};
  }
  // After E0, F0 and F4 the second byte's range is narrower: it rules out overlong forms and
  // code points past U+10FFFF.
  if (Left < 3 || (Lead == 0xE0 && Second < 0xA0)) {
    return Lone;
  }
  const uint32_t Third = Byte(2);
  if (!Continues(static_cast<uint8_t>(Third))) {
    return Lone;
  }
  if (Lead < 0xF0) {
    return Char{((Lead & 0x0F) << 12) | ((Second & 0x3F) << 6) | (Third & 0x3F), 3, true};
  }
  if (Left < 4 || (Lead == 0xF0 && Second < 0x90) || (Lead == 0xF4 && Second > 0x8F)) {
    return Lone;
  }
  const uint32_t Fourth = Byte(3);
  if (!Continues(static_cast<uint8_t>(Fourth))) {
    return Lone;
  }
  return Char{((Lead & 0x07) << 18) | ((Second & 0x3F) << 12) | ((Third & 0x3F) << 6) |
                  (Fourth & 0x3F),
              4, true};
}

/// Writes Code (at most U+10FFFF; a surrogate in its three-byte form) to To, which has room
/// for four bytes, when To is not null. Returns the number of bytes it takes.
constexpr size_t Encode(uint32_t Code, char *To) {
  uint8_t Bytes[4] = {};
  size_t Count = 0;
  if (Code < 0x80) {
    Bytes[Count++] = static_cast<uint8_t>(Code);
  } else if (Code < 0x800) {
    Bytes[Count++] = static_cast<uint8_t>(0xC0 | (Code >> 6));
    Bytes[Count++] = static_cast<uint8_t>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Bytes[Count++] = static_cast<uint8_t>(0xE0 | (Code >> 12));
    Bytes[Count++] = static_cast<uint8_t>(0x80 | ((Code >> 6) & 0x3F));
    Bytes[Count++] = static_cast<uint8_t>(0x80 | (Code & 0x3F));
  } else {
    Bytes[Count++] = static_cast<uint8_t>(0xF0 | (Code >> 18));
    Bytes[Count++] = static_cast<uint8_t>(0x80 | ((Code >> 12) & 0x3F));
    Bytes[Count++] = static_cast<uint8_t>(0x80 | ((Code >> 6) & 0x3F));
    Bytes[Count++] = static_cast<uint8_t>(0x80 | (Code & 0x3F));
  }
  for (size_t I = 0; To != nullptr && I < Count; ++I) {
    To[I] = static_cast<char>(Bytes[I]);
  }
  return Count;
}

} // namespace utf8

#endif
