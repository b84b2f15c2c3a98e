// How names show, for the tables of names on the stand-in platform: whole runs, the shown
// bytes of one name, and the sweep of every byte in every place of a name, in a build whose
// names are UTF-8 and in one whose names are bytes of a code page.
#ifndef DUOCHK_TESTS_NAMES_SHOWN_H
#define DUOCHK_TESTS_NAMES_SHOWN_H

#include "duochk.h"

#include <string>
#include <vector>

namespace names_shown {

/// What a run on Names writes, none of them found, to a Terminal or elsewhere.
std::string Output(const std::vector<std::string> &Names, bool Terminal);

/// The bytes a name shows, from the pieces ShowName kept them in, which it took from the
/// stand-in's heap (malloc) and which are freed here.
std::string TakeShown(const duochk::NameField &Field);

/// Plain names are read a word at a time, where their bytes lie on a word's boundary, and
/// byte by byte elsewhere. Every byte, in each of the first seventeen places of a name that
/// starts at each place of a word, must show as a byte alone does: "a" to "z" upper-cased, on
/// a terminal a control as "?" (where LoneC1IsControl, a lone byte from 0x80 to 0x9F too),
/// every other byte as typed, one cell each; "?" and "*" make the name a pattern.
void ExpectEveryByteShowsAlone(bool LoneC1IsControl);

} // namespace names_shown

#endif
