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

/// Every byte, at the start, in the middle and at the end of a name, must show as a byte
/// alone does: "a" to "z" upper-cased, on a terminal a control as "?" (where
/// LoneC1IsControl, a lone byte from 0x80 to 0x9F too), every other byte as typed, one cell
/// each. "?" and "*" make the name a pattern, which is never looked up.
void ExpectEveryByteShowsAlone(bool LoneC1IsControl);

} // namespace names_shown

#endif
