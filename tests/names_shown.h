// How names show, for the tables of names on the stand-in platform: whole runs, and the
// sweep of every byte in a name, in a build whose names are UTF-8 and in one whose names are
// bytes of a code page.
#ifndef DUOCHK_TESTS_NAMES_SHOWN_H
#define DUOCHK_TESTS_NAMES_SHOWN_H

#include <cstddef>
#include <string>
#include <vector>

namespace names_shown {

/// What a run on Names writes, none of them found, to a Terminal or elsewhere.
std::string Output(const std::vector<std::string> &Names, bool Terminal);

/// Runs the program on Name and a name of forty letters, neither found, and expects Name's
/// line to show Shown in Cells cells: padded to the other name's width plus one blank.
void ExpectShows(const std::string &Name, bool Terminal, const std::string &Shown,
                 std::size_t Cells, const std::string &Where);

/// The pieces of the lists below, as they show: the printable ASCII bytes 0x20 to 0x7E, "a"
/// to "z" upper-cased; the bytes 0x80 to 0x9F; the bytes 0xA0 to 0xFF.
inline const std::string PrintableShown = std::string(" !\"#$%&'()*+,-./") + "0123456789:;<=>?" +
                                          "@ABCDEFGHIJKLMNO" + "PQRSTUVWXYZ[\\]^_" +
                                          "`ABCDEFGHIJKLMNO" + "PQRSTUVWXYZ{|}~";
inline const std::string From80To9F =
    std::string("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f") +
    "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f";
inline const std::string FromA0ToFF =
    std::string("\xa0\xa1\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xab\xac\xad\xae\xaf") +
    "\xb0\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd\xbe\xbf" +
    "\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf" +
    "\xd0\xd1\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xdb\xdc\xdd\xde\xdf" +
    "\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef" +
    "\xf0\xf1\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xfb\xfc\xfd\xfe\xff";

/// How each byte from 1 to 255 shows, in that order, one cell each, when the output is not a
/// terminal: as typed, but "a" to "z" upper-cased.
inline const std::string ShownElsewhere =
    std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f") +
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f" + PrintableShown + "\x7f" +
    From80To9F + FromA0ToFF;

/// Every byte from 1 to 255, at the start, in the middle and at the end of a name, must show
/// as a byte alone does: as ShownElsewhere has it, and on a terminal as OnTerminal has it,
/// the byte's own place in each. "?" and "*" make the name a pattern, which is never looked
/// up; any other name is found.
void ExpectEveryByteShowsAlone(const std::string &OnTerminal);

} // namespace names_shown

#endif
