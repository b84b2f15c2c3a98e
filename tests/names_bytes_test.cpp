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
  names_shown::ExpectEveryByteShowsAlone(
      std::string(31, '?') + " !\"#$%&'()*+,-./" + "0123456789:;<=>?" + "@ABCDEFGHIJKLMNO" +
      "PQRSTUVWXYZ[\\]^_" + "`ABCDEFGHIJKLMNO" + "PQRSTUVWXYZ{|}~?" +
      "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f" +
      "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f" +
      "\xa0\xa1\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xab\xac\xad\xae\xaf" +
      "\xb0\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd\xbe\xbf" +
      "\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf" +
      "\xd0\xd1\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xdb\xdc\xdd\xde\xdf" +
      "\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef" +
      "\xf0\xf1\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xfb\xfc\xfd\xfe\xff");
}

} // namespace
