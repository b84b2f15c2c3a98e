// duochk FILE1 FILE2 [/[d][t][s][q][f]]: the run from the command line to the return code.
#include "duochk.h"
#include "platform.h"

#include <stdint.h>

int main(int argc, char **argv) {
  platform::StartUp(argc, argv);
  duochk::EndIfRefused(); // the command line may be unread
  if (argc < 3) {
    duochk::PrintUsage();
  }

  const char *FileName1 = nullptr;
  const char *FileName2 = nullptr;
  bool ChkDt = true;
  bool ChkTm = true;
  bool ChkSz = true;
  bool Quiet = false;
  bool FatTm = false;
  duochk::ParseParam(argc, argv, FileName1, FileName2, ChkDt, ChkTm, ChkSz, Quiet, FatTm);

  // Whether the lines go to a terminal is asked only if a name holds a character that a
  // terminal would act on.
  duochk::TerminalQuery Terminal = duochk::TerminalQuery::Lazy(Quiet);
  duochk::NameField Name1{};
  duochk::NameField Name2{};
  duochk::ShowNames(FileName1, FileName2, Terminal, Name1, Name2);

  // Both files are always looked up, so that both lines can be shown.
  uint64_t Sz1 = 0;
  uint64_t Sz2 = 0;
  platform::DateTime Record1{};
  platform::DateTime Record2{};
  const platform::DateTime *Tm1 = duochk::GetDtTmSz(Name1, Sz1, Record1);
  const platform::DateTime *Tm2 = duochk::GetDtTmSz(Name2, Sz2, Record2);

  if (!Quiet) {
    duochk::DisplayFileInfo(Name1, Name2, Tm1, Tm2, Sz1, Sz2);
  }
  duochk::ExitRet(duochk::Verdict(Tm1, Tm2, Sz1, Sz2, ChkDt, ChkTm, ChkSz, FatTm), Quiet);
}
