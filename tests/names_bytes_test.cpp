// Names where they are bytes of a code page (DOS), in a build of the core that reads them so:
// every byte is one cell, and a byte from 0x80 to 0x9F is a letter (in code page 437, 0x82 is
// an e with an acute accent), not a control.
#include "names_shown.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using names_shown::Output;

TEST(NamesAsBytes, EveryByteIsOneCell) {
  EXPECT_EQ(Output({"\xc3\xa9", "abc"}, false), "\xc3\xa9           File not found.\n"
                                                "ABC          File not found.\n"
                                                "Return Code: 1\n");
  EXPECT_EQ(Output({"\x82t\x9b\x1b", "b"}, true), "\x82T\x9b?          File not found.\n"
                                                  "B             File not found.\n"
                                                  "Return Code: 1\n");
}

// Every byte in every place of a name shows as it does alone; only C0 and DEL are controls.
TEST(NamesAsBytes, EveryByteShowsTheSameInEveryPlace) {
  // On a terminal C0 and DEL show as "?"; the bytes from 0x80 up are letters of the code page.
  names_shown::ExpectEveryByteShowsAlone(std::string(31, '?') + names_shown::PrintableShown + "?" +
                                         names_shown::From80To9F + names_shown::FromA0ToFF);
}

} // namespace
