// The platform layer on Windows: the Unicode command line split as DOS splits it, names in
// UTF-16 from there to the status query, facts straight from the file system, local time by
// the zone rules of the file's own year, the command interpreter's "cls", the console's key
// read, and output as UTF-16 to a console or, with CR LF line ends, in the console's code
// page to a file or a pipe.
//
// Inside the program every name is UTF-8, extended as WTF-8 so that a lone surrogate, which
// NTFS allows in a name, survives the way there and back exactly. When a block that this layer
// needs cannot be had, the call gives up and Refused says so, and the program ends the
// run with the same message as anywhere else.
#include "calendar.h"
#include "command_line.h"
#include "platform.h"
#include "utf8.h"

#include <conio.h>
#include <stdlib.h>
#include <windows.h>

namespace platform {

namespace {

bool RanOut = false;

/// A block from the heap; null, and RanOut set, when there is none.
void *Take(size_t Bytes) {
  void *Block = Allocate(Bytes);
  RanOut = RanOut || Block == nullptr;
  return Block;
}

bool IsConsole(DWORD Which) {
  DWORD Mode = 0;
  return GetConsoleMode(GetStdHandle(Which), &Mode) != 0;
}

/// The UTF-8 (WTF-8) bytes of Count UTF-16 units, written to To when it is not null; returns
/// how many there are. A surrogate without its partner keeps its own three-byte form.
size_t ToUtf8(const wchar_t *From, size_t Count, char *To) {
  size_t Size = 0;
  for (size_t I = 0; I < Count; ++I) {
    uint32_t Code = From[I];
    if (Code >= 0xD800 && Code < 0xDC00 && I + 1 < Count && From[I + 1] >= 0xDC00 &&
        From[I + 1] < 0xE000) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (From[++I] - 0xDC00);
    }
    Size += utf8::Encode(Code, To != nullptr ? To + Size : nullptr);
  }
  return Size;
}

/// Reads one character from UTF-8 (WTF-8) text as UTF-16 units into To (room for two) and
/// moves From past it; returns the number of units. A byte that is part of no character
/// stands for itself as a code point of Latin-1, so that no input is lost or read past its
/// end.
size_t NextUnits(const char *&From, const char *End, wchar_t *To) {
  const utf8::Char Next = utf8::Decode(From, static_cast<size_t>(End - From));
  From += Next.Bytes;
  if (Next.Code >= 0x10000) {
    To[0] = static_cast<wchar_t>(0xD800 + ((Next.Code - 0x10000) >> 10));
    To[1] = static_cast<wchar_t>(0xDC00 + ((Next.Code - 0x10000) & 0x3FF));
    return 2;
  }
  To[0] = static_cast<wchar_t>(Next.Code);
  return 1;
}

size_t UnitsOf(const wchar_t *Text) {
  size_t Units = 0;
  while (Text[Units] != L'\0') {
    ++Units;
  }
  return Units;
}

/// The UTF-16 form of a UTF-8 name, from the heap; null when memory ran out.
wchar_t *ToWide(const char *Name) {
  size_t Bytes = 0;
  while (Name[Bytes] != '\0') {
    ++Bytes;
  }
  // Never more units than bytes, and one for the end.
  auto *Wide = static_cast<wchar_t *>(Take((Bytes + 1) * sizeof(wchar_t)));
  if (Wide == nullptr) {
    return nullptr;
  }
  size_t Units = 0;
  for (const char *At = Name; At < Name + Bytes;) {
    Units += NextUnits(At, Name + Bytes, Wide + Units);
  }
  Wide[Units] = L'\0';
  return Wide;
}

bool StartsWith(const wchar_t *Text, const wchar_t *Prefix) {
  for (; *Prefix != L'\0'; ++Text, ++Prefix) {
    if (*Text != *Prefix) {
      return false;
    }
  }
  return true;
}

/// The name to ask the file system about. A path too long for the classic limit is made
/// absolute and given the long-path prefix, so that it is found without the system's
/// long-path setting; a shorter one goes as typed, with the usual handling of devices and
/// trailing dots. Null when memory ran out.
const wchar_t *QueryName(const wchar_t *Name) {
  const DWORD Need = GetFullPathNameW(Name, 0, nullptr, nullptr);
  if (Need < MAX_PATH || StartsWith(Name, L"\\\\?\\") || StartsWith(Name, L"\\\\.\\")) {
    return Name;
  }
  auto *Full = static_cast<wchar_t *>(Take(Need * sizeof(wchar_t)));
  auto *Long = static_cast<wchar_t *>(Take((Need + 8) * sizeof(wchar_t)));
  if (Full == nullptr || Long == nullptr) {
    return nullptr;
  }
  if (GetFullPathNameW(Name, Need, Full, nullptr) == 0) {
    return Name;
  }
  // \\?\C:\... for a drive; \\?\UNC\server\share\... for a share, whose leading \\ the
  // prefix takes the place of.
  const bool Share = StartsWith(Full, L"\\\\");
  const wchar_t *Prefix = Share ? L"\\\\?\\UNC" : L"\\\\?\\";
  size_t Used = 0;
  for (; *Prefix != L'\0'; ++Prefix) {
    Long[Used++] = *Prefix;
  }
  for (const wchar_t *From = Share ? Full + 1 : Full; *From != L'\0'; ++From) {
    Long[Used++] = *From;
  }
  Long[Used] = L'\0';
  return Long;
}

/// The zone of this machine, read once; false when the system has none to give.
bool Zone(DYNAMIC_TIME_ZONE_INFORMATION &Info) {
  static DYNAMIC_TIME_ZONE_INFORMATION Cached;
  static int State = 0; // 0 not read, 1 read, -1 none
  if (State == 0) {
    State = GetDynamicTimeZoneInformation(&Cached) == TIME_ZONE_ID_INVALID ? -1 : 1;
  }
  Info = Cached;
  return State == 1;
}

int64_t Ticks(const FILETIME &Time) {
  return static_cast<int64_t>((static_cast<uint64_t>(Time.dwHighDateTime) << 32) |
                              Time.dwLowDateTime);
}

FILETIME FromTicks(int64_t Ticks) {
  const auto Bits = static_cast<uint64_t>(Ticks);
  return FILETIME{static_cast<DWORD>(Bits), static_cast<DWORD>(Bits >> 32)};
}

/// Four hundred years of file-time ticks (100 ns): after them the calendar repeats, weekdays
/// included, and so does every yearly daylight-saving rule.
constexpr int64_t FourCenturies = int64_t{calendar::EraDays} * 24 * 60 * 60 * 10000000;

/// Breaks a file time (UTC) down into local time by the rules in force in that year, and
/// works out the offset from UTC that applied.
bool LocalTime(const FILETIME &Written, DateTime &Time) {
  SYSTEMTIME Utc;
  if (!FileTimeToSystemTime(&Written, &Utc)) {
    return false;
  }
  DYNAMIC_TIME_ZONE_INFORMATION Dynamic;
  TIME_ZONE_INFORMATION Rules;
  if (!(Zone(Dynamic) && GetTimeZoneInformationForYear(Utc.wYear, &Dynamic, &Rules)) &&
      GetTimeZoneInformation(&Rules) == TIME_ZONE_ID_INVALID) {
    return false;
  }
  // The system's conversion stops at the ends of the file-time range, 1601 and 30828: a time
  // there whose local time lies beyond them is converted four hundred years nearer, by the
  // same rules, and moved back.
  int Years = 0; // to move the local time back by
  SYSTEMTIME Local;
  FILETIME UtcWhole = Written;
  if (!SystemTimeToTzSpecificLocalTime(&Rules, &Utc, &Local)) {
    const int64_t Shift = Ticks(Written) < FourCenturies ? FourCenturies : -FourCenturies;
    Years = Shift > 0 ? -400 : 400;
    UtcWhole = FromTicks(Ticks(Written) + Shift);
    if (!FileTimeToSystemTime(&UtcWhole, &Utc) ||
        !SystemTimeToTzSpecificLocalTime(&Rules, &Utc, &Local)) {
      return false;
    }
  }
  FILETIME LocalWhole;
  if (!SystemTimeToFileTime(&Utc, &UtcWhole) || !SystemTimeToFileTime(&Local, &LocalWhole)) {
    return false;
  }
  Time.tm_year = Local.wYear + Years - 1900;
  Time.tm_mon = Local.wMonth - 1;
  Time.tm_mday = Local.wDay;
  Time.tm_hour = Local.wHour;
  Time.tm_min = Local.wMinute;
  Time.tm_sec = Local.wSecond;
  Time.tm_gmtoff = static_cast<int32_t>((Ticks(LocalWhole) - Ticks(UtcWhole)) / 10000000);
  Time.KnowsOffset = true;
  return true;
}

/// False when the bytes could not all be written.
bool WriteAll(HANDLE To, const char *Bytes, size_t Count) {
  while (Count > 0) {
    DWORD Done = 0;
    if (!WriteFile(To, Bytes, static_cast<DWORD>(Count), &Done, nullptr) || Done == 0) {
      return false;
    }
    Bytes += Done;
    Count -= Done;
  }
  return true;
}

/// The UTF-16 units of output handed on at a time.
constexpr size_t PieceUnits = 1024;

/// Passes UTF-8 (WTF-8) text to Send as UTF-16, in pieces of whole characters, each line feed
/// led by a carriage return. False as soon as Send returns false for a piece.
template <typename Sink>
bool SendAsUnits(const char *Bytes, size_t Count, Sink Send) {
  wchar_t Units[PieceUnits];
  size_t Used = 0;
  const char *const End = Bytes + Count;
  for (const char *At = Bytes; At < End || Used > 0;) {
    // Room for the longest step: a carriage return and a surrogate pair.
    if (At == End || Used + 3 > PieceUnits) {
      if (!Send(Units, Used)) {
        return false;
      }
      Used = 0;
      continue;
    }
    if (*At == '\n') {
      Units[Used++] = L'\r';
    }
    Used += NextUnits(At, End, Units + Used);
  }
  return true;
}

/// A console shows every character as typed only when it is given UTF-16.
bool WriteConsole(HANDLE To, const char *Bytes, size_t Count) {
  return SendAsUnits(Bytes, Count, [To](const wchar_t *Units, size_t Used) {
    DWORD Done = 0;
    return WriteConsoleW(To, Units, static_cast<DWORD>(Used), &Done, nullptr) != 0;
  });
}

/// The code page of text for a file or a pipe, as the console's own tools write it: the
/// console's output code page, or the OEM code page of the system when the process has no
/// console.
UINT OutputCodePage() {
  const UINT Console = GetConsoleOutputCP();
  return Console != 0 ? Console : GetOEMCP();
}

/// Count UTF-16 units in code page Page, written to To (room for four bytes a unit, the most
/// that any code page takes); returns the bytes, or 0 when the system cannot convert them. A
/// character that the code page lacks becomes its default character, "?", never a look-alike:
/// a name with an a with macron must not read as one with a plain a; Lost then says so when it
/// is not null. UTF-8 and a few other code pages take neither that flag nor a default
/// character, and have their own rule.
int ToCodePage(UINT Page, const wchar_t *Units, size_t Count, char *To, bool *Lost = nullptr) {
  const int Units32 = static_cast<int>(Count);
  const int Room = Units32 * 4;
  if (Page != CP_UTF8) {
    BOOL Defaulted = FALSE;
    const int Made =
        WideCharToMultiByte(Page, WC_NO_BEST_FIT_CHARS, Units, Units32, To, Room, "?", &Defaulted);
    if (Made > 0) {
      if (Lost != nullptr) {
        *Lost = Defaulted != FALSE;
      }
      return Made;
    }
  }
  if (Lost != nullptr) {
    *Lost = false;
  }
  return WideCharToMultiByte(Page, 0, Units, Units32, To, Room, nullptr, nullptr);
}

/// Text for a file or a pipe leaves in the output code page, with CR LF line ends, as batch
/// files, Windows editors and "type" read it.
bool WriteText(HANDLE To, const char *Bytes, size_t Count) {
  const UINT Page = OutputCodePage();
  return SendAsUnits(Bytes, Count, [To, Page](const wchar_t *Units, size_t Used) {
    char Text[PieceUnits * 4];
    const int Made = ToCodePage(Page, Units, Used, Text);
    return Made > 0 && WriteAll(To, Text, static_cast<size_t>(Made));
  });
}

} // namespace

void StartUp(int &argc, char **&argv) {
  // A name on a drive with no disk in it must count as not found, not stop a batch file with
  // a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

  // The words of the Unicode command line, split by the program's own rule and never
  // expanded as wildcards, each made UTF-8. Without the memory for them the command line is
  // left as it is, and Refused says so.
  const wchar_t *const Line = GetCommandLineW();
  // The words, each ended by a null, never take more units than the line and one more.
  auto *Wide = static_cast<wchar_t *>(Take((UnitsOf(Line) + 1) * sizeof(wchar_t)));
  if (Wide == nullptr) {
    return;
  }
  const size_t Count = command_line::SplitWords(Line, Line + UnitsOf(Line), Wide, true);
  size_t Bytes = 0;
  for (size_t Word = 0, At = 0; Word < Count; ++Word) {
    const size_t Units = UnitsOf(Wide + At);
    Bytes += ToUtf8(Wide + At, Units, nullptr) + 1;
    At += Units + 1;
  }
  auto **Words = static_cast<char **>(Take((Count + 1) * sizeof(char *)));
  char *To = static_cast<char *>(Take(Bytes));
  if (Words == nullptr || To == nullptr) {
    return;
  }
  for (size_t Word = 0, At = 0; Word < Count; ++Word) {
    const size_t Units = UnitsOf(Wide + At);
    Words[Word] = To;
    const size_t Made = ToUtf8(Wide + At, Units, To);
    To[Made] = '\0';
    To += Made + 1;
    At += Units + 1;
  }
  Words[Count] = nullptr;
  argc = static_cast<int>(Count);
  argv = Words;
}

const char *PatternPart(const char *FileName) {
  // \\?\ and \\.\ begin a path that the system takes as it stands: their ? and . are no
  // wildcards.
  if (FileName[0] == '\\' && FileName[1] == '\\' && (FileName[2] == '?' || FileName[2] == '.') &&
      FileName[3] == '\\') {
    return FileName + 4;
  }
  return FileName;
}

bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time) {
  const wchar_t *const Wide = ToWide(FileName);
  const wchar_t *const Query = Wide != nullptr ? QueryName(Wide) : nullptr;
  WIN32_FILE_ATTRIBUTE_DATA Facts;
  if (Query == nullptr || !GetFileAttributesExW(Query, GetFileExInfoStandard, &Facts)) {
    return false;
  }
  DateTime Local;
  if (!LocalTime(Facts.ftLastWriteTime, Local)) {
    return false;
  }
  Size = (static_cast<uint64_t>(Facts.nFileSizeHigh) << 32) | Facts.nFileSizeLow;
  Time = Local;
  return true;
}

bool NamesSomething(const char * /*Word*/) {
  return false; // "/" is the switch character; the shell expands no wildcards either
}

void *Allocate(size_t Bytes) {
  return HeapAlloc(GetProcessHeap(), 0, Bytes);
}

Refusal Refused() {
  return RanOut ? Refusal::NoMemory : Refusal::None;
}

bool Write(const char *Bytes, size_t Count) {
  HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(STD_OUTPUT_HANDLE)) {
    return WriteConsole(Out, Bytes, Count);
  }
  return WriteText(Out, Bytes, Count);
}

bool OutputIsTerminal() {
  return IsConsole(STD_OUTPUT_HANDLE);
}

namespace {

/// Where standard output goes, for the names' cells: asked once, when a name beyond ASCII
/// first needs it, not once a character.
struct OutputKind {
  bool Known = false;
  bool Console = false; ///< given UTF-16
  UINT Page = 0;        ///< else the code page that WriteText converts to
};
OutputKind Output;

} // namespace

size_t CellsWritten(uint32_t Code, size_t Cells) {
  if (!Output.Known) {
    Output.Console = IsConsole(STD_OUTPUT_HANDLE);
    Output.Page = OutputCodePage();
    Output.Known = true;
  }
  // A console is given UTF-16 and shows every character as typed; UTF-8 loses none.
  if (Output.Console || Output.Page == CP_UTF8) {
    return Cells;
  }
  // A file or a pipe gets the character as WriteText converts it, alone: a character that
  // the code page lacks is one "?" a UTF-16 unit (two for one beyond U+FFFF), each one cell.
  char Utf8[4];
  const size_t Bytes = utf8::Encode(Code, Utf8);
  wchar_t Units[2];
  const char *At = Utf8;
  const size_t Count = NextUnits(At, Utf8 + Bytes, Units);
  char Text[8];
  bool Lost = false;
  const int Made = ToCodePage(Output.Page, Units, Count, Text, &Lost);
  return Lost ? static_cast<size_t>(Made) : Cells;
}

void ClearScreen(const char *Command) {
  // Only a console is cleared; output to a file or a pipe, or to NUL, holds the page alone.
  if (IsConsole(STD_OUTPUT_HANDLE)) {
    system(Command); // NOLINT(cert-env33-c): the interpreter's "cls" is the point
  }
}

void WaitKey() {
  if (IsConsole(STD_INPUT_HANDLE)) {
    // The second code of a function or cursor key stays in the runtime, never reaching the
    // command interpreter.
    _getch();
    return;
  }
  unsigned char Key = 0;
  DWORD Got = 0;
  (void)ReadFile(GetStdHandle(STD_INPUT_HANDLE), &Key, 1, &Got, nullptr);
}

void Exit(int Code) {
  ExitProcess(static_cast<UINT>(Code));
}

} // namespace platform
