// duochk compares the modification date, time and size of two files and answers with its
// exit code: 0 when every chosen fact agrees, 1 when one differs or a file is missing.
#ifndef DUOCHK_DUOCHK_H
#define DUOCHK_DUOCHK_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace duochk {

/// The page of text shown when the command line names fewer than two files.
extern const char *const usage_message1[25];
/// The usage pages, up to the first null slot.
extern const char *const *const usage_message[5];
/// The command interpreter's word for clearing the screen.
extern const char clear_screen[];

/// Guards every allocation, malloc and operator new alike: when memory runs out, the run ends
/// with the out-of-memory message and return code 1 instead of an abort.
void StartUp();

/// Takes NumberOfBytes from the heap; never returns null, since a failure ends the run.
void *MallocE(std::size_t NumberOfBytes);

/// Reads the two file names and the option word "/[d][t][s][q]" from a command line of at
/// least two arguments. Without a known comparison letter all three comparisons are chosen.
void ParseParam(int argc, const char *const *argv, const char *&FileName1, const char *&FileName2,
                bool &ChkDt, bool &ChkTm, bool &ChkSz, bool &Quiet);

/// Looks FileName up. Returns its modification time in local time, or null when the file is
/// not found; Sz receives the size only when the file is found.
std::tm *GetDtTmSz(const char *FileName, std::uint64_t &Sz);

/// The return code for two looked-up files: 1 when either is missing or a chosen fact
/// differs, else 0.
int Verdict(const std::tm *Tm1, const std::tm *Tm2, std::uint64_t Sz1, std::uint64_t Sz2,
            bool ChkDt, bool ChkTm, bool ChkSz);

/// One information line: FileName upper-cased in a field of FNLen + 1 characters, then the
/// size, the date and the 12-hour time, or the not-found note when Tm is null.
std::string InfoLine(const char *FileName, std::size_t FNLen, const std::tm *Tm, std::uint64_t Sz);

/// Prints the line of one file, its name padded to FNLen + 1 characters.
void DisplayFileInfoOne(const char *FileName, std::size_t FNLen, const std::tm *Tm,
                        std::uint64_t Sz);

/// Prints the two information lines with their columns aligned.
void DisplayFileInfo(const char *FileName1, const char *FileName2, const std::tm *Tm1,
                     const std::tm *Tm2, std::uint64_t Sz1, std::uint64_t Sz2);

/// Shows the usage page on a cleared screen, waits for a key and ends the run with 0.
[[noreturn]] void PrintUsage();

/// Prints "Return Code: N" unless Quiet and ends the run with RetCode.
[[noreturn]] void ExitRet(int RetCode, bool Quiet);

} // namespace duochk

#endif
