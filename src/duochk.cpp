#include "duochk.h"

#include "acts_on_screen.h"
#include "calendar.h"
#include "platform.h"

namespace duochk {

// Two of the pieces hold two lines each, written as two literals side by side.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
const char *const usage_message1[25] = {
    "DUOCHK V1.0 ........................... Zentrovalkimar, August 26, 1995\n\n",
    "  It checks dates, time and/or size of two files specified as parameters.\n\n"
    "  Usage: DUOCHK file1 file2 [/[d][t][s][q]]\n\n",
    "     /d: Check dates.\n",
    "     /t: Check times.\n",
    "     /s: Check sizes.\n",
    "     /q: Quiet. Do not display file information.\n\n",
    "     \"d\", \"t\", \"s\" and \"q\" can be combined in any way in any order.\n",
    "     For example, \"/dt\", or \"/td\" checks if the dates and the times\n",
    "     are same. \"/dsq\" or \"/qsd\" checks if the dates and the sizes are same.\n",
    "     If no options are specified, or only \"/q\" is specified, it assumes\n",
    "     \"/dts\" or \"dtsq\" respectively.\n\n",
    "  Return code (errorlevel code):\n",
    "     0: All of the specified items are same.\n"
    "     1: One or more of the specified items are different.\n",
    "        Or, specified file(s) not found.\n\n\n",
    "Press any key to exit.\n",
    nullptr,
};
// NOLINTEND(bugprone-suspicious-missing-comma)

const char *const *const usage_message[5] = {usage_message1, nullptr, nullptr, nullptr, nullptr};

const char clear_screen[] = "cls";

namespace {

// Every page has as many slots as the first; the first null slot ends a page.
constexpr size_t PieceSlots = sizeof usage_message1 / sizeof usage_message1[0];

const char NotFoundNote[] = "         File not found.\n";
constexpr size_t NotFoundSize = sizeof NotFoundNote - 1;

size_t Length(const char *Text) {
  size_t Count = 0;
  while (Text[Count] != '\0') {
    ++Count;
  }
  return Count;
}

void Copy(char *To, const char *From, size_t Count) {
  for (size_t I = 0; I < Count; ++I) {
    To[I] = From[I];
  }
}

[[gnu::returns_nonnull]] void *MallocE(size_t NumberOfBytes);

/// What the run prints, held until it ends or waits, so that a run's output leaves in a
/// single write: the two lines and the return code, or the whole usage page. The buffer
/// holds a typical run's; room for more (names of many kilobytes) is reserved beforehand.
class Pending {
public:
  /// Makes room for Count more bytes, the first Drafted of them already put at Next(): when
  /// the buffer is too small, in a block from the heap that what is held and what is drafted
  /// move to. Memory that runs out ends the run with the message.
  void Reserve(size_t Count, size_t Drafted = 0) {
    if (Count > Capacity() - Used) {
      auto *Block = static_cast<char *>(MallocE(Used + Count));
      Copy(Block, Held(), Used + Drafted);
      Larger = Block;
      LargerSize = Used + Count;
    }
  }

  /// Where the next bytes go: as many as were reserved, then counted in with Added. Bytes
  /// put there and not yet counted in are a draft: Put and Flush do not keep them.
  char *Next() {
    return Held() + Used;
  }

  void Added(size_t Count) {
    Used += Count;
  }

  /// Holds Bytes; without room for them, what is held goes out first, and what the buffer
  /// cannot hold goes out at once.
  void Put(const char *Bytes, size_t Count) {
    if (Count > Capacity() - Used) {
      Flush();
      if (Count > Capacity()) {
        Send(Bytes, Count);
        return;
      }
    }
    Copy(Held() + Used, Bytes, Count);
    Used += Count;
  }

  void Put(const char *Text) {
    Put(Text, Length(Text));
  }

  /// Sends what is held; what follows starts anew in the buffer.
  void Flush() {
    if (Used > 0) {
      Send(Held(), Used);
      Used = 0;
    }
    Larger = nullptr;
  }

  /// True once any output could not be written.
  bool Failed() const {
    return WriteFailed;
  }

private:
  char *Held() {
    return Larger != nullptr ? Larger : Buffer;
  }

  size_t Capacity() const {
    return Larger != nullptr ? LargerSize : sizeof Buffer;
  }

  void Send(const char *Bytes, size_t Count) {
    if (!platform::Write(Bytes, Count)) {
      WriteFailed = true;
    }
  }

  // Every member starts as zero, so that the buffer takes no room in the program's image.
  char Buffer[2048];
  char *Larger = nullptr; ///< the heap's block that what is held moved to, if any
  size_t LargerSize = 0;
  size_t Used = 0;
  bool WriteFailed = false;
};

// The one piece of state outside the driver: output on its way, as in any buffered stream.
Pending Out;

/// Ends the run with Code once the output is out. Output that could not be written makes the
/// answer Differ: a script must not take lines it never got for agreement.
[[noreturn]] void End(int Code) {
  Out.Flush();
  platform::Exit(Out.Failed() ? Differ : Code);
}

/// Names that no status query is asked about: a wildcard pattern, or a bare drive such as
/// "C:". They count as not found everywhere, so a script gets the same verdict on every
/// platform.
bool NeverFound(const NameField &Name) {
  const char *const FileName = Name.FileName;
  const char Drive = FileName[0];
  const bool IsLetter = (Drive >= 'a' && Drive <= 'z') || (Drive >= 'A' && Drive <= 'Z');
  return Name.Wildcard || (IsLetter && FileName[1] == ':' && FileName[2] == '\0');
}

/// The powers of ten that a 64-bit number can hold, 10^0 to 10^19.
struct PowerTable {
  uint64_t Of[20];
};

constexpr PowerTable MakePowers() {
  PowerTable Table{};
  uint64_t Power = 1;
  for (uint64_t &Each : Table.Of) {
    Each = Power;
    Power *= 10; // wraps harmlessly after the last
  }
  return Table;
}

constexpr PowerTable Powers = MakePowers();

/// Digits of Value in decimal.
size_t Digits(uint64_t Value) {
  size_t Count = 1;
  while (Count < 20 && Value >= Powers.Of[Count]) {
    ++Count;
  }
  return Count;
}

/// Writes Value in decimal, right-aligned in at least Width characters filled with Fill, and
/// moves To past it. A sign counts toward the width: zeros go between the sign and the
/// digits, blanks before the sign. Digits come by subtraction from powers of ten, so no
/// 64-bit division is needed where the processor has none.
void PutNumber(char *&To, uint64_t Value, size_t Width, char Fill, char Sign = '\0') {
  const size_t Count = Digits(Value) + (Sign != '\0' ? 1 : 0);
  if (Fill == ' ') {
    for (size_t I = Count; I < Width; ++I) {
      *To++ = ' ';
    }
  }
  if (Sign != '\0') {
    *To++ = Sign;
  }
  if (Fill == '0') {
    for (size_t I = Count; I < Width; ++I) {
      *To++ = '0';
    }
  }
  for (size_t Place = Digits(Value); Place > 0; --Place) {
    char Digit = '0';
    while (Value >= Powers.Of[Place - 1]) {
      Value -= Powers.Of[Place - 1];
      ++Digit;
    }
    *To++ = Digit;
  }
}

/// A signed field: "%02d" with Fill '0', "% 2d" with Fill ' ' and a blank for the sign of a
/// value that is not negative.
void PutSigned(char *&To, int64_t Value, size_t Width, char Fill, bool BlankSign = false) {
  const bool Negative = Value < 0;
  const uint64_t Magnitude =
      Negative ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
  const char Sign = Negative ? '-' : (BlankSign ? ' ' : '\0');
  PutNumber(To, Magnitude, Width, Fill, Sign);
}

/// Room for the part of a line after the size: the date and the time, whatever the fields.
constexpr size_t DateTimeRoom = 80;

/// Writes "  MM-DD-YY HH:MMa\n" after the size, and moves To past it.
void PutDateTime(char *&To, const DateTime &Tm) {
  // Years count from 1900 and are shown unchanged: 2000 is 100.
  const int Year = Tm.tm_year;
  const int64_t Mon = static_cast<int64_t>(Tm.tm_mon) + 1;
  const int Day = Tm.tm_mday;
  const char AmPm = Tm.tm_hour >= 12 ? 'p' : 'a';
  int Hour = Tm.tm_hour > 12 ? Tm.tm_hour - 12 : Tm.tm_hour;
  if (Hour == 0) {
    Hour = 12;
  }
  const int Min = Tm.tm_min;

  *To++ = ' ';
  *To++ = ' ';
  PutSigned(To, Mon, 2, '0');
  *To++ = '-';
  PutSigned(To, Day, 2, '0');
  *To++ = '-';
  PutSigned(To, Year, 2, '0');
  *To++ = ' ';
  PutSigned(To, Hour, 2, ' ', true);
  *To++ = ':';
  PutSigned(To, Min, 2, '0');
  *To++ = AmPm;
  *To++ = '\n';
}

/// What both information lines share, so that their columns line up.
struct Columns {
  size_t NameWidth; ///< cells in the name field: one more than the wider name
  size_t SizeWidth; ///< characters in the size field
};

/// Room for the line "Return Code: N".
constexpr size_t ReturnLineRoom = 32;

/// Room for the facts of a line, after the name's blanks: the size field (at most 20 digits
/// after a blank), then the date and the time; the not-found note is shorter.
constexpr size_t FactsRoom = 21 + DateTimeRoom;

/// Room for both information lines and the return code, around names of NameBytes bytes in
/// all, followed by Blanks blanks in all.
constexpr size_t LinesRoom(size_t NameBytes, size_t Blanks) {
  return NameBytes + Blanks + 2 * FactsRoom + ReturnLineRoom;
}

/// The blanks after a name: to the common width, and never none.
size_t NamePadding(const NameField &Name, const Columns &Cols) {
  return Cols.NameWidth > Name.Cells ? Cols.NameWidth - Name.Cells : 1;
}

/// True when the fields of Tm are those of a date and time: only then has it a moment.
bool IsCalendarTime(const DateTime &Tm) {
  return Tm.tm_year >= -1000000 && Tm.tm_year <= 1000000 && Tm.tm_mon >= 0 && Tm.tm_mon <= 11 &&
         Tm.tm_mday >= 1 && Tm.tm_mday <= 31 && Tm.tm_hour >= 0 && Tm.tm_hour <= 23 &&
         Tm.tm_min >= 0 && Tm.tm_min <= 59 && Tm.tm_sec >= 0 && Tm.tm_sec <= 60 &&
         Tm.tm_gmtoff >= -7 * 24 * 3600 && Tm.tm_gmtoff <= 7 * 24 * 3600;
}

/// FAT keeps times in steps of two seconds, rounding one way under Linux and the other
/// under Windows: a faithful copy on a FAT drive is up to two seconds off its original. The
/// moments are UTC where both records know their offset, else their local fields.
bool WithinFatGrain(const DateTime &Tm1, const DateTime &Tm2) {
  if (!IsCalendarTime(Tm1) || !IsCalendarTime(Tm2)) {
    return false;
  }
  // Years of plus or minus a million keep every sum in 32 bits, so that no 64-bit division
  // is needed where the processor has none.
  const int32_t Days =
      calendar::DaysFromCivil<int32_t>(Tm1.tm_year + 1900, Tm1.tm_mon, Tm1.tm_mday) -
      calendar::DaysFromCivil<int32_t>(Tm2.tm_year + 1900, Tm2.tm_mon, Tm2.tm_mday);
  // Offsets lie within a week, so moments more than a fortnight of dates apart are far apart;
  // nearer ones are counted in 32 bits.
  if (Days < -14 || Days > 14) {
    return false;
  }
  const auto Clock = [](const DateTime &Tm) {
    return Tm.tm_hour * 3600 + Tm.tm_min * 60 + Tm.tm_sec;
  };
  const bool Utc = Tm1.KnowsOffset && Tm2.KnowsOffset;
  const int32_t Apart =
      Days * 86400 + (Clock(Tm1) - Clock(Tm2)) - (Utc ? Tm1.tm_gmtoff - Tm2.tm_gmtoff : 0);
  return Apart >= -2 && Apart <= 2;
}

/// The columns for the lines of two files; a missing file's size takes no part.
Columns LineColumns(const NameField &Name1, const NameField &Name2, const DateTime *Tm1,
                    const DateTime *Tm2, uint64_t Sz1, uint64_t Sz2) {
  const size_t FNLen = Name1.Cells > Name2.Cells ? Name1.Cells : Name2.Cells;
  // Eleven columns hold any 32-bit size after a blank. A wider size widens both lines' field
  // alike, still one blank before its first digit, so that the dates and times line up and
  // the name and the size stay two blanks apart.
  size_t SizeWidth = 11;
  const uint64_t Sizes[2] = {Tm1 != nullptr ? Sz1 : 0, Tm2 != nullptr ? Sz2 : 0};
  for (const uint64_t Sz : Sizes) {
    if (Digits(Sz) + 1 > SizeWidth) {
      SizeWidth = Digits(Sz) + 1;
    }
  }
  return Columns{FNLen + 1, SizeWidth};
}

/// Writes Count blanks and moves To past them.
void PutBlanks(char *&To, size_t Count) {
  for (size_t I = 0; I < Count; ++I) {
    *To++ = ' ';
  }
}

/// Writes the facts of one file's line, which follow the blanks after its name, and moves To
/// past them: the size, the date and the 12-hour time, or the not-found note when Tm is null.
/// They take at most FactsRoom bytes.
void PutFacts(char *&To, const Columns &Cols, const DateTime *Tm, uint64_t Sz) {
  if (Tm == nullptr) {
    Copy(To, NotFoundNote, NotFoundSize);
    To += NotFoundSize;
    return;
  }
  PutNumber(To, Sz, Cols.SizeWidth, ' ');
  PutDateTime(To, *Tm);
}

/// Moves Count bytes at From up to To, above From; the two may overlap.
void MoveUp(char *To, const char *From, size_t Count) {
  for (size_t I = Count; I > 0; --I) {
    To[I - 1] = From[I - 1];
  }
}

/// Shows FileName at To, which has room for as many bytes as the name has: no character shows
/// as more bytes than it has.
NameField Show(const char *FileName, char *To, TerminalQuery &Terminal) {
  const char *const Pattern = platform::PatternPart(FileName);
  char *const Shown = To;
  size_t Cells = 0;
  bool Wildcard = false;
  for (const char *In = FileName; *In != '\0';) {
    const auto Byte = static_cast<unsigned char>(*In);
    if (Byte > 0x7F) {
      const Beyond Run = ShowBeyondAscii(reinterpret_cast<const unsigned char *>(In), To, Terminal);
      In += Run.Read;
      To += Run.Written;
      Cells += Run.Cells;
      continue;
    }
    // ASCII: one byte, one cell.
    char Shows = static_cast<char>(Byte);
    if (Byte >= 'a' && Byte <= 'z') {
      Shows = static_cast<char>(Byte - 'a' + 'A');
    } else if (Byte == '?' || Byte == '*') {
      Wildcard = Wildcard || In >= Pattern;
    } else if (screen::ActsOn(Byte, true) && Terminal.IsTerminal()) {
      Shows = '?';
    }
    *To++ = Shows;
    ++In;
    ++Cells;
  }
  NameField Name{};
  Name.FileName = FileName;
  Name.Size = static_cast<size_t>(To - Shown);
  Name.Cells = Cells;
  Name.Wildcard = Wildcard;
  return Name;
}

/// Ends the run with Message, a line that says why there is no answer, whatever Quiet says.
/// Whole lines already printed stay printed; the message follows them.
[[noreturn]] void EndWithoutAnswer(const char *Message) {
  Out.Put(Message);
  End(Differ);
}

/// Ends the run for want of memory.
[[noreturn]] void EndOutOfMemory() {
  EndWithoutAnswer("Not enough memory to run the program\n");
}

/// Takes NumberOfBytes from the heap; never returns null, since a failure ends the run with
/// the out-of-memory message and Differ.
void *MallocE(size_t NumberOfBytes) {
  void *Address = platform::Allocate(NumberOfBytes);
  if (Address == nullptr) {
    EndOutOfMemory();
  }
  return Address;
}

/// Whether the third word is the option word: it begins with "/" and, where paths begin with
/// "/", names nothing that is there. A shell expands `duochk /data/r*.csv` to three names,
/// and the third is a name like the others, not letters. Only a word beginning with "/"
/// costs the status query.
bool IsOptionWord(const char *Word) {
  return Word[0] == '/' && !platform::NamesSomething(Word);
}

} // namespace

void EndIfRefused() {
  switch (platform::Refused()) {
  case platform::Refusal::None:
    return;
  case platform::Refusal::NoMemory:
    EndOutOfMemory();
  case platform::Refusal::ZoneUnreadable:
    // Local dates and times by UTC instead would be an answer about other moments.
    EndWithoutAnswer("Cannot read the time zone\n");
  }
}

void ParseParam(int argc, const char *const *argv, const char *&FileName1, const char *&FileName2,
                bool &ChkDt, bool &ChkTm, bool &ChkSz, bool &Quiet, bool &FatTm) {
  FileName1 = argv[1];
  FileName2 = argv[2];
  ChkDt = ChkTm = ChkSz = true;
  Quiet = FatTm = false;
  if (argc >= 4 && IsOptionWord(argv[3])) {
    // "d", "t", "s" and "q" are sought in four places: the first four bytes after the slash
    // that are not "f". An "f" counts wherever it stands and takes no place, so that all five
    // letters fit. The word itself is left as typed.
    ChkDt = ChkTm = ChkSz = false;
    int Places = 4;
    for (const char *At = argv[3] + 1; *At != '\0'; ++At) {
      const char Letter = *At;
      if (Letter == 'f' || Letter == 'F') {
        FatTm = true;
      } else if (Places > 0) {
        --Places;
        ChkDt = ChkDt || Letter == 'd' || Letter == 'D';
        ChkTm = ChkTm || Letter == 't' || Letter == 'T';
        ChkSz = ChkSz || Letter == 's' || Letter == 'S';
        Quiet = Quiet || Letter == 'q' || Letter == 'Q';
      }
    }
  }
  if (!ChkDt && !ChkTm && !ChkSz) {
    ChkDt = ChkTm = ChkSz = true;
  }
}

const DateTime *GetDtTmSz(const NameField &Name, uint64_t &Sz, DateTime &Record) {
  uint64_t Size = 0;
  DateTime Found{};
  if (NeverFound(Name)) {
    return nullptr;
  }
  if (!platform::LookUp(Name.FileName, Size, Found)) {
    EndIfRefused(); // no answer at all
    return nullptr;
  }
  Sz = Size;
  Record = Found;
  return &Record;
}

int Verdict(const DateTime *Tm1, const DateTime *Tm2, uint64_t Sz1, uint64_t Sz2, bool ChkDt,
            bool ChkTm, bool ChkSz, bool FatTm) {
  if (Tm1 == nullptr || Tm2 == nullptr) {
    return Differ;
  }
  // Within FAT's grain two moments are one, whatever their fields say.
  const bool OneMoment = FatTm && WithinFatGrain(*Tm1, *Tm2);
  const bool SameDate =
      Tm1->tm_year == Tm2->tm_year && Tm1->tm_mon == Tm2->tm_mon && Tm1->tm_mday == Tm2->tm_mday;
  if (ChkDt && !SameDate && !OneMoment) {
    return Differ;
  }
  // The seconds count although the information lines show only hours and minutes. Where
  // the platform knows the offset from UTC, it counts too on the same date: in the hour
  // repeated when clocks go back, one local time names two moments. On two dates the same
  // time of day is the same time, whatever the season.
  const bool SameClock =
      Tm1->tm_hour == Tm2->tm_hour && Tm1->tm_min == Tm2->tm_min && Tm1->tm_sec == Tm2->tm_sec;
  const bool RepeatedHour =
      SameDate && Tm1->KnowsOffset && Tm2->KnowsOffset && Tm1->tm_gmtoff != Tm2->tm_gmtoff;
  if (ChkTm && (!SameClock || RepeatedHour) && !OneMoment) {
    return Differ;
  }
  if (ChkSz && Sz1 != Sz2) {
    return Differ;
  }
  return Agree;
}

void ShowNames(const char *FileName1, const char *FileName2, TerminalQuery &Terminal,
               NameField &Name1, NameField &Name2) {
  // Each name is shown once, as the draft of its line where the output goes on: the first
  // name, and right after it the second, which DisplayFileInfo moves up past the first line's
  // tail. So a name needs no block of its own, and a run whose lines fit the buffer takes none
  // from the heap. The room is for the lines too, should the names take as many cells as
  // each other: then the lines need no second block, whatever the names' length.
  const size_t Length1 = Length(FileName1);
  const size_t Length2 = Length(FileName2);
  Out.Reserve(LinesRoom(Length1 + Length2, 2));
  char *const Draft = Out.Next();
  Name1 = Show(FileName1, Draft, Terminal);
  Name2 = Show(FileName2, Draft + Name1.Size, Terminal);
}

void DisplayFileInfo(const NameField &Name1, const NameField &Name2, const DateTime *Tm1,
                     const DateTime *Tm2, uint64_t Sz1, uint64_t Sz2) {
  const Columns Cols = LineColumns(Name1, Name2, Tm1, Tm2, Sz1, Sz2);
  const size_t Blanks1 = NamePadding(Name1, Cols);
  const size_t Blanks2 = NamePadding(Name2, Cols);
  // Room for both lines and the return code, taken before any of them is put: when memory
  // runs out, no part of a line is out before the message.
  Out.Reserve(LinesRoom(Name1.Size + Name2.Size, Blanks1 + Blanks2), Name1.Size + Name2.Size);
  // The names lie side by side, as ShowNames drafted them, and the first line's tail goes
  // between them: its facts are written aside first, so that the second name can move up by
  // the tail's length before the tail is put in place.
  char Facts1[FactsRoom];
  char *Facts1End = Facts1;
  PutFacts(Facts1End, Cols, Tm1, Sz1);
  const auto Tail1 = static_cast<size_t>(Facts1End - Facts1) + Blanks1;

  char *const Line1 = Out.Next();
  char *const Line2 = Line1 + Name1.Size + Tail1;
  MoveUp(Line2, Line1 + Name1.Size, Name2.Size);
  char *To = Line1 + Name1.Size;
  PutBlanks(To, Blanks1);
  Copy(To, Facts1, Tail1 - Blanks1);
  To = Line2 + Name2.Size;
  PutBlanks(To, Blanks2);
  PutFacts(To, Cols, Tm2, Sz2);
  Out.Added(static_cast<size_t>(To - Line1));
}

void PrintUsage() {
  for (const char *const *Page : usage_message) {
    if (Page == nullptr) {
      break;
    }
    platform::ClearScreen(clear_screen);
    for (size_t Piece = 0; Piece < PieceSlots && Page[Piece] != nullptr; ++Piece) {
      Out.Put(Page[Piece]);
    }
    // The whole page is on the screen before the wait begins.
    Out.Flush();
    platform::WaitKey();
  }
  End(Agree);
}

void ExitRet(int RetCode, bool Quiet) {
  if (!Quiet) {
    char Line[ReturnLineRoom] = "Return Code: ";
    char *To = Line + Length(Line);
    PutSigned(To, RetCode, 1, ' ');
    *To++ = '\n';
    Out.Put(Line, static_cast<size_t>(To - Line));
  }
  End(RetCode);
}

} // namespace duochk
