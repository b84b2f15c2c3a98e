// duochk compares the modification date, time and size of two files and answers with its
// exit code: 0 when every chosen fact agrees, 1 when one differs or a file is missing.
//
// The core needs no library: it reaches the system only through platform.h, so that one
// source serves every C runtime and none.
#ifndef DUOCHK_DUOCHK_H
#define DUOCHK_DUOCHK_H

#include "platform.h"

#include <stddef.h>
#include <stdint.h>

namespace duochk {

using platform::DateTime;

/// The two answers of a run, as its exit code.
constexpr int Agree = 0;  ///< every chosen fact agrees; also after the usage page
constexpr int Differ = 1; ///< a fact differs, a file is missing, or the run could not finish

/// The page of text shown when the command line names fewer than two files.
extern const char *const usage_message1[25];
/// The usage pages, up to the first null slot.
extern const char *const *const usage_message[5];
/// The command interpreter's word for clearing the screen.
extern const char clear_screen[];

/// Ends the run with Differ and a message saying what was refused when the system refused the
/// platform something that it needed: the out-of-memory message for memory or a descriptor.
void EndIfRefused();

/// Reads the two file names and the option word "/[d][t][s][q][f]" from a command line of at
/// least two arguments. The third word is the option word when it begins with "/", but not
/// where paths begin with "/" and it names something that is there. Its "d", "t", "s" and
/// "q" count in the first four bytes after the slash that are not "f"; "f" (FatTm) counts
/// anywhere, and takes two moments up to two seconds apart for one, as FAT keeps them.
/// Without a known comparison letter all three comparisons are chosen.
void ParseParam(int argc, const char *const *argv, const char *&FileName1, const char *&FileName2,
                bool &ChkDt, bool &ChkTm, bool &ChkSz, bool &Quiet, bool &FatTm);

/// The return code for two looked-up files: Differ when either is missing or a chosen fact
/// differs, else Agree. With FatTm, moments at most two seconds apart agree in date and time.
int Verdict(const DateTime *Tm1, const DateTime *Tm2, uint64_t Sz1, uint64_t Sz2, bool ChkDt,
            bool ChkTm, bool ChkSz, bool FatTm);

/// A name as read from the command line, and as its information line shows it.
struct NameField {
  const char *FileName; ///< the name as typed
  size_t Size;          ///< how many bytes are shown
  size_t Cells;         ///< the cells they take on a terminal or in a monospace font
  bool Wildcard;        ///< a "?" or "*" where the platform's names take them as wildcards
};

/// Whether the information lines go to a terminal, where some characters of a name would act
/// on the screen instead of showing. The platform is asked once, and only when a name first
/// holds such a character: a run of ordinary names makes no query.
class TerminalQuery {
public:
  /// Asked of the platform when first needed; a Quiet run shows no line, and never asks.
  static TerminalQuery Lazy(bool Quiet) {
    return TerminalQuery(Quiet ? Answer::No : Answer::Unknown);
  }
  bool IsTerminal() {
    if (State == Answer::Unknown) {
      State = platform::OutputIsTerminal() ? Answer::Yes : Answer::No;
    }
    return State == Answer::Yes;
  }

private:
  enum class Answer : unsigned char { Unknown, Yes, No };
  explicit TerminalQuery(Answer State) : State(State) {}
  Answer State;
};

/// A run of characters of a name beyond ASCII as it shows.
struct Beyond {
  size_t Read;    ///< the bytes of the name it took, at least one
  size_t Written; ///< the bytes it shows as, at most Read
  size_t Cells;   ///< the cells they take
};

/// Shows the characters from In, whose first byte is above 0x7F, up to the next ASCII byte
/// (the name's NUL included) at Out; on a terminal one that would act on the screen shows as
/// "?". How depends on what names are, and the build picks
/// the file: read as UTF-8, with its cells from Unicode's tables, where names are text
/// (names_utf8.cpp); a byte a character where they are bytes of a code page (names_bytes.cpp,
/// for DOS, which so carries neither the reader nor the table).
Beyond ShowBeyondAscii(const unsigned char *In, char *Out, TerminalQuery &Terminal);

/// Reads both names for all that the run needs of them before their lines: the bytes and
/// cells each shows as, and whether it is a pattern. A name shows with a to z upper-cased and
/// every other byte as typed, but on a terminal whatever would act on the screen shows as
/// "?". Where names are UTF-8 a wide character takes two cells and a combining mark none;
/// where they are bytes of a code page every byte is one cell (ShowBeyondAscii). Each name is
/// shown once, where the output goes, and DisplayFileInfo builds the lines around it.
void ShowNames(const char *FileName1, const char *FileName2, TerminalQuery &Terminal,
               NameField &Name1, NameField &Name2);

/// Looks the file named up. Returns its modification time in local time, kept in Record, or
/// null when the file is not found; Sz and Record change only when the file is found.
const DateTime *GetDtTmSz(const NameField &Name, uint64_t &Sz, DateTime &Record);

/// Prints the two information lines with their columns aligned, around the names as
/// ShowNames showed them.
void DisplayFileInfo(const NameField &Name1, const NameField &Name2, const DateTime *Tm1,
                     const DateTime *Tm2, uint64_t Sz1, uint64_t Sz2);

/// Shows the usage page on a cleared screen, waits for a key and ends the run with Agree.
[[noreturn]] void PrintUsage();

/// Prints "Return Code: N" unless Quiet and ends the run with RetCode, or with Differ when
/// any output could not be written: Agree also says that every line reached its reader.
[[noreturn]] void ExitRet(int RetCode, bool Quiet);

} // namespace duochk

#endif
