// The one UTF-8 reader of the program, for every code point and every short byte sequence.
#include "utf8.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

/// Code as UTF-8 by the textbook formula, surrogates in their three-byte form.
std::string Encoded(std::uint32_t Code) {
  std::string Bytes;
  if (Code < 0x80) {
    Bytes += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Bytes += static_cast<char>(0xC0 + Code / 64);
    Bytes += static_cast<char>(0x80 + Code % 64);
  } else if (Code < 0x10000) {
    Bytes += static_cast<char>(0xE0 + Code / 4096);
    Bytes += static_cast<char>(0x80 + Code / 64 % 64);
    Bytes += static_cast<char>(0x80 + Code % 64);
  } else {
    Bytes += static_cast<char>(0xF0 + Code / 262144);
    Bytes += static_cast<char>(0x80 + Code / 4096 % 64);
    Bytes += static_cast<char>(0x80 + Code / 64 % 64);
    Bytes += static_cast<char>(0x80 + Code % 64);
  }
  return Bytes;
}

// Every code point, lone surrogates included, reads back whole; cut short by one byte, or
// written back, it is the same.
TEST(Utf8, ReadsEveryCodePointAndWritesItBack) {
  for (std::uint32_t Code = 0; Code < 0x110000; ++Code) {
    const std::string Bytes = Encoded(Code);
    const utf8::Char Char = utf8::Decode(Bytes.data(), Bytes.size());
    ASSERT_TRUE(Char.WellFormed && Char.Code == Code && Char.Bytes == Bytes.size()) << Code;
    char Back[4] = {};
    ASSERT_EQ(utf8::Encode(Code, Back), Bytes.size()) << Code;
    ASSERT_EQ(std::string(Back, Bytes.size()), Bytes) << Code;
    if (Bytes.size() > 1) {
      const utf8::Char Cut = utf8::Decode(Bytes.data(), Bytes.size() - 1);
      ASSERT_TRUE(!Cut.WellFormed && Cut.Bytes == 1) << Code;
    }
  }
}

// No other sequence is well-formed: of all two-byte sequences and all three-byte ones, as many
// are as there are code points of that length; every lone byte stands for its own value.
TEST(Utf8, NothingElseIsWellFormed) {
  int Two = 0;
  int Three = 0;
  for (unsigned First = 0x80; First < 0x100; ++First) {
    for (unsigned Second = 0; Second < 0x100; ++Second) {
      const char Pair[] = {static_cast<char>(First), static_cast<char>(Second)};
      const utf8::Char Char = utf8::Decode(Pair, 2);
      Two += Char.WellFormed ? 1 : 0;
      if (!Char.WellFormed) {
        ASSERT_TRUE(Char.Bytes == 1 && Char.Code == First) << First << " " << Second;
      }
      for (unsigned Third = 0; First >= 0xE0 && First < 0xF0 && Third < 0x100; ++Third) {
        const char Triple[] = {static_cast<char>(First), static_cast<char>(Second),
                               static_cast<char>(Third)};
        Three += utf8::Decode(Triple, 3).Bytes == 3 ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(Two, 0x800 - 0x80);
  EXPECT_EQ(Three, 0x10000 - 0x800);
}

// Text that ends in a NUL is read no further than the NUL, whatever room is claimed.
TEST(Utf8, StopsAtTheStringEnd) {
  const char Cut[] = "\xf0\x9f\x98";
  const utf8::Char Char = utf8::Decode(Cut, SIZE_MAX);
  EXPECT_FALSE(Char.WellFormed);
  EXPECT_EQ(Char.Bytes, 1u);
  EXPECT_EQ(Char.Code, 0xF0u);
}

} // namespace
