// Splitting a command line into its words, by one rule for the layers that read the command
// line themselves: the Windows layer over UTF-16, the DOS layer over the bytes of the command
// tail.
//
// Freestanding: no library, so that every platform's build can include it.
#ifndef DUOCHK_COMMAND_LINE_H
#define DUOCHK_COMMAND_LINE_H

#include <stddef.h>

namespace command_line {

/// Splits the characters from Line up to End into words and writes them into Words one after
/// the other, each ended by a null; returns how many there are. Words has room for as many
/// characters as the line and one more. Runs of blanks and tabs part the words; a double
/// quote turns quoting on or off and is dropped, so that a quoted word may hold blanks; a
/// backslash is an ordinary character, so that a quoted folder such as "C:\" or "%~dp0" in a
/// batch file ends where its quote does. With FirstAtStart the first word begins at the
/// line's first character, whatever it is: Windows writes the program's name there, in
/// quotes when it holds a blank.
template <typename Char>
size_t SplitWords(const Char *Line, const Char *End, Char *Words, bool FirstAtStart) {
  size_t Count = FirstAtStart ? 1 : 0;
  bool InWord = FirstAtStart;
  bool Quoted = false;
  for (const Char *At = Line; At != End; ++At) {
    if (!Quoted && (*At == Char(' ') || *At == Char('\t'))) {
      if (InWord) {
        *Words++ = Char(0);
        InWord = false;
      }
      continue;
    }
    if (!InWord) {
      ++Count;
      InWord = true;
    }
    if (*At == Char('"')) {
      Quoted = !Quoted;
    } else {
      *Words++ = *At;
    }
  }
  if (InWord) {
    *Words = Char(0);
  }
  return Count;
}

} // namespace command_line

#endif
