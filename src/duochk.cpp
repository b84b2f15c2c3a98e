#include "duochk.h"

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

/// What the run prints, held until it ends or waits, so that a run's output leaves in a
/// single write: the two lines and the return code, or the whole usage page. Longer output
/// (names of many kilobytes) goes out in pieces of the buffer's size.
class Pending {
public:
  void Put(const char *Bytes, size_t Count) {
    if (Count > sizeof Buffer - Used) {
      Flush();
      if (Count > sizeof Buffer) {
        Send(Bytes, Count);
        return;
      }
    }
    Copy(Buffer + Used, Bytes, Count);
    Used += Count;
  }

  void Put(const char *Text) {
    Put(Text, Length(Text));
  }

  void Flush() {
    if (Used > 0) {
      Send(Buffer, Used);
      Used = 0;
    }
  }

  /// True once any output could not be written.
  bool Failed() const {
    return WriteFailed;
  }

private:
  void Send(const char *Bytes, size_t Count) {
    if (!platform::Write(Bytes, Count)) {
      WriteFailed = true;
    }
  }

  char Buffer[2048];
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
bool NeverFound(const char *FileName) {
  for (const char *C = platform::PatternPart(FileName); *C != '\0'; ++C) {
    if (*C == '?' || *C == '*') {
      return true;
    }
  }
  const char Drive = FileName[0];
  const bool IsLetter = (Drive >= 'a' && Drive <= 'z') || (Drive >= 'A' && Drive <= 'Z');
  return IsLetter && FileName[1] == ':' && FileName[2] == '\0';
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

/// The bytes of the character at At: a well-formed UTF-8 sequence, or else one byte. The
/// string's end is no continuation byte, so nothing past it is read.
size_t CharBytes(const char *At) {
  const auto Byte = [At](size_t I) { return static_cast<unsigned char>(At[I]); };
  const unsigned Lead = Byte(0);
  size_t Tail = 0;
  unsigned Low = 0x80;  // the range of the second byte, which rules out overlong forms,
  unsigned High = 0xBF; // surrogates and code points past U+10FFFF
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Tail = 1;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Tail = 2;
    Low = Lead == 0xE0 ? 0xA0 : 0x80;
    High = Lead == 0xED ? 0x9F : 0xBF;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Tail = 3;
    Low = Lead == 0xF0 ? 0x90 : 0x80;
    High = Lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 1;
  }
  if (Byte(1) < Low || Byte(1) > High) {
    return 1;
  }
  for (size_t I = 2; I <= Tail; ++I) {
    if ((Byte(I) & 0xC0) != 0x80) {
      return 1;
    }
  }
  return Tail + 1;
}

/// A character that a terminal would act on instead of showing: the C0 controls, DEL, and
/// the C1 controls written in UTF-8.
bool IsControl(const char *At, size_t Bytes) {
  const auto Lead = static_cast<unsigned char>(At[0]);
  return (Bytes == 1 && (Lead < 0x20 || Lead == 0x7F)) ||
         (Bytes == 2 && Lead == 0xC2 && static_cast<unsigned char>(At[1]) <= 0x9F);
}

/// The characters a name takes in its field: a UTF-8 sequence counts as one, and so does
/// every other byte.
size_t NameChars(const char *FileName) {
  size_t Count = 0;
  for (const char *At = FileName; *At != '\0'; At += CharBytes(At)) {
    ++Count;
  }
  return Count;
}

/// The blanks after a name: to the common width, and never none.
size_t NamePadding(const char *FileName, const Columns &Cols) {
  const size_t Chars = NameChars(FileName);
  return Cols.NameWidth > Chars ? Cols.NameWidth - Chars : 1;
}

} // namespace

void *MallocE(size_t NumberOfBytes) {
  void *Address = platform::Allocate(NumberOfBytes);
  if (Address == nullptr) {
    // Whole lines already printed stay printed; the message follows them.
    Out.Put("Not enough memory to run the program\n");
    End(Differ);
  }
  return Address;
}

void ParseParam(int argc, const char *const *argv, const char *&FileName1, const char *&FileName2,
                bool &ChkDt, bool &ChkTm, bool &ChkSz, bool &Quiet) {
  FileName1 = argv[1];
  FileName2 = argv[2];
  if (argc >= 4 && argv[3][0] == '/') {
    // Only the four characters after the slash are searched for option letters; the word
    // itself is left as typed.
    const char *const Letters = argv[3] + 1;
    auto Has = [Letters](char Lower, char Upper) {
      for (int I = 0; I < 4 && Letters[I] != '\0'; ++I) {
        if (Letters[I] == Lower || Letters[I] == Upper) {
          return true;
        }
      }
      return false;
    };
    ChkDt = Has('d', 'D');
    ChkTm = Has('t', 'T');
    ChkSz = Has('s', 'S');
    Quiet = Has('q', 'Q');
  } else {
    ChkDt = ChkTm = ChkSz = true;
    Quiet = false;
  }
  if (!ChkDt && !ChkTm && !ChkSz) {
    ChkDt = ChkTm = ChkSz = true;
  }
}

const DateTime *GetDtTmSz(const char *FileName, uint64_t &Sz) {
  uint64_t Size = 0;
  DateTime Found{};
  if (NeverFound(FileName) || !platform::LookUp(FileName, Size, Found)) {
    return nullptr;
  }
  Sz = Size;
  // A record of its own for each file, never released: the run ends within moments.
  auto *Tm = static_cast<DateTime *>(MallocE(sizeof(DateTime)));
  *Tm = Found;
  return Tm;
}

int Verdict(const DateTime *Tm1, const DateTime *Tm2, uint64_t Sz1, uint64_t Sz2, bool ChkDt,
            bool ChkTm, bool ChkSz) {
  if (Tm1 == nullptr || Tm2 == nullptr) {
    return Differ;
  }
  if (ChkDt && (Tm1->tm_year != Tm2->tm_year || Tm1->tm_mon != Tm2->tm_mon ||
                Tm1->tm_mday != Tm2->tm_mday)) {
    return Differ;
  }
  // The seconds count although the information lines show only hours and minutes. Where
  // the platform knows the offset from UTC, it counts too: in the hour repeated when clocks
  // go back, one local time names two moments.
  if (ChkTm &&
      (Tm1->tm_hour != Tm2->tm_hour || Tm1->tm_min != Tm2->tm_min || Tm1->tm_sec != Tm2->tm_sec ||
       (Tm1->KnowsOffset && Tm2->KnowsOffset && Tm1->tm_gmtoff != Tm2->tm_gmtoff))) {
    return Differ;
  }
  if (ChkSz && Sz1 != Sz2) {
    return Differ;
  }
  return Agree;
}

Columns LineColumns(const char *FileName1, const char *FileName2, const DateTime *Tm1,
                    const DateTime *Tm2, uint64_t Sz1, uint64_t Sz2, bool Terminal) {
  const size_t FNLen1 = NameChars(FileName1);
  const size_t FNLen2 = NameChars(FileName2);
  const size_t FNLen = FNLen1 > FNLen2 ? FNLen1 : FNLen2;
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
  return Columns{FNLen + 1, SizeWidth, Terminal};
}

size_t InfoLineSize(const char *FileName, const Columns &Cols, const DateTime *Tm, uint64_t Sz) {
  // A control character shown as "?" never takes more bytes than it had.
  const size_t Name = Length(FileName) + NamePadding(FileName, Cols);
  const size_t Size = Digits(Sz) > Cols.SizeWidth ? Digits(Sz) : Cols.SizeWidth;
  return Name + (Tm == nullptr ? NotFoundSize : Size + DateTimeRoom);
}

size_t InfoLine(char *Line, const char *FileName, const Columns &Cols, const DateTime *Tm,
                uint64_t Sz) {
  char *To = Line;
  // The name field: the name with a to z upper-cased, every other byte as it is (on a
  // terminal, a control character as "?"), then blanks to the common width.
  for (const char *At = FileName; *At != '\0';) {
    const size_t Bytes = CharBytes(At);
    if (Cols.Terminal && IsControl(At, Bytes)) {
      *To++ = '?';
      At += Bytes;
      continue;
    }
    for (const char *End = At + Bytes; At < End; ++At) {
      *To++ = (*At >= 'a' && *At <= 'z') ? static_cast<char>(*At - 'a' + 'A') : *At;
    }
  }
  for (size_t I = NamePadding(FileName, Cols); I > 0; --I) {
    *To++ = ' ';
  }
  if (Tm == nullptr) {
    Copy(To, NotFoundNote, NotFoundSize);
    return static_cast<size_t>(To - Line) + NotFoundSize;
  }
  PutNumber(To, Sz, Cols.SizeWidth, ' ');
  PutDateTime(To, *Tm);
  return static_cast<size_t>(To - Line);
}

void DisplayFileInfoOne(const char *FileName, const Columns &Cols, const DateTime *Tm,
                        uint64_t Sz) {
  // Built whole in a block of its own, never released, whatever the name's length.
  auto *Line = static_cast<char *>(MallocE(InfoLineSize(FileName, Cols, Tm, Sz)));
  Out.Put(Line, InfoLine(Line, FileName, Cols, Tm, Sz));
}

void DisplayFileInfo(const char *FileName1, const char *FileName2, const DateTime *Tm1,
                     const DateTime *Tm2, uint64_t Sz1, uint64_t Sz2) {
  const Columns Cols =
      LineColumns(FileName1, FileName2, Tm1, Tm2, Sz1, Sz2, platform::OutputIsTerminal());
  DisplayFileInfoOne(FileName1, Cols, Tm1, Sz1);
  DisplayFileInfoOne(FileName2, Cols, Tm2, Sz2);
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
    char Line[32] = "Return Code: ";
    char *To = Line + Length(Line);
    PutSigned(To, RetCode, 1, ' ');
    *To++ = '\n';
    Out.Put(Line, static_cast<size_t>(To - Line));
  }
  End(RetCode);
}

} // namespace duochk
