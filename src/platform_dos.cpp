// The platform layer on DOS, for a flat .COM program in real mode on a 386 or later, with no
// C library: its own start-up code, the command tail of the program segment prefix, the
// directory search for file facts, handle output with CR LF line ends, the video BIOS to
// clear the screen, the console's key read and the errorlevel. Every DOS service is reached
// through interrupt 21h.
//
// A .COM program starts with CS = DS = ES = SS = the program segment prefix (PSP), IP = 100h
// and the stack at the top of its 64 KiB segment. The code is 32-bit code made to run in the
// 16-bit mode, so every address is an offset in that one segment.
#include "platform.h"
#include "platform_line_ends.h"

extern "C" {

// From the linker script: where the zeroed data begins and ends; the heap follows.
extern char __bss_start[];
extern char __bss_end[];

int DosStartUp(); // below; returns argc, with the words in DosArgv
char **DosArgv;

// The entry point. Zero the data, make the stack pointer's upper half zero for the 32-bit
// addressing, read the command line, and run main, which never returns; should it return, its
// result is the errorlevel.
asm(R"(
  .section .start,"ax"
  .globl _start
_start:
  cld
  movzwl %sp, %esp
  movl %esp, DosStackTop
  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb
  calll DosStartUp
  pushl DosArgv
  pushl %eax
  calll main
  movb $0x4c, %ah
  int $0x21
  .text
)");

// The stack's top as DOS set it: the end of the segment, or lower when DOS had less to give.
// Set before the zeroed data is cleared, so it is given a value that keeps it out of it.
uint32_t DosStackTop = 0xFFFE;

// The compiler may call these for copies of records and arrays; there is no C library to
// give them.
void *memcpy(void *To, const void *From, size_t Count) {
  auto *T = static_cast<char *>(To);
  const auto *F = static_cast<const char *>(From);
  while (Count-- > 0) {
    *T++ = *F++;
  }
  return To;
}

void *memmove(void *To, const void *From, size_t Count) {
  auto *T = static_cast<char *>(To);
  const auto *F = static_cast<const char *>(From);
  if (T < F) {
    return memcpy(To, From, Count);
  }
  while (Count-- > 0) {
    T[Count] = F[Count];
  }
  return To;
}

void *memset(void *To, int Byte, size_t Count) {
  auto *T = static_cast<char *>(To);
  while (Count-- > 0) {
    *T++ = static_cast<char>(Byte);
  }
  return To;
}

int memcmp(const void *A, const void *B, size_t Count) {
  const auto *X = static_cast<const unsigned char *>(A);
  const auto *Y = static_cast<const unsigned char *>(B);
  for (; Count > 0; --Count, ++X, ++Y) {
    if (*X != *Y) {
      return *X < *Y ? -1 : 1;
    }
  }
  return 0;
}

} // extern "C"

namespace platform {

namespace {

/// The registers that a DOS call takes and gives back, and its carry flag (set on failure).
struct Regs {
  uint16_t Ax, Bx, Cx, Dx;
  bool Carry;
};

Regs Dos(uint16_t Ax, uint16_t Bx = 0, uint16_t Cx = 0, uint16_t Dx = 0) {
  Regs Out{};
  uint8_t Carry = 0;
  asm volatile("int $0x21\n\tsetc %4"
               : "=a"(Out.Ax), "=b"(Out.Bx), "=c"(Out.Cx), "=d"(Out.Dx), "=qm"(Carry)
               : "a"(Ax), "b"(Bx), "c"(Cx), "d"(Dx)
               : "memory", "cc");
  Out.Carry = Carry != 0;
  return Out;
}

/// The offset of a byte in the program's segment, as DOS takes it in DX.
uint16_t Offset(const void *At) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(At));
}

constexpr uint16_t StdIn = 0;
constexpr uint16_t StdOut = 1;

// The heap runs from the end of the data up to the stack, which keeps this much room.
constexpr uint32_t StackRoom = 4096;
char *HeapNext = nullptr;

// The words of the command line, and the bytes they are kept in: the command tail holds at
// most 127 characters, so there are at most 64 words.
char *Words[66];
char WordBytes[256];

/// True when the handle is the console device: for standard input, the keyboard; for
/// standard output, the screen.
bool IsConsole(uint16_t Handle) {
  const Regs Info = Dos(0x4400, Handle); // IOCTL: device information
  const uint16_t Device = 0x80;
  const uint16_t Console = Handle == StdIn ? 0x01 : 0x02;
  return !Info.Carry && (Info.Dx & Device) != 0 && (Info.Dx & Console) != 0;
}

/// False when the write failed or fell short (a full disk).
bool WriteAll(const char *Bytes, size_t Count) {
  const auto Want = static_cast<uint16_t>(Count);
  const Regs Done = Dos(0x4000, StdOut, Want, Offset(Bytes));
  return !Done.Carry && Done.Ax == Want;
}

/// The directory entry that the search fills in (the disk transfer area).
struct FoundEntry {
  uint8_t Reserved[21];
  uint8_t Attributes;
  uint16_t Time; // hours << 11 | minutes << 5 | seconds / 2
  uint16_t Date; // (year - 1980) << 9 | month << 5 | day
  uint32_t Size;
  char Name[13];
} __attribute__((packed));

FoundEntry Found;

/// A name that is only the root folder of a drive: "\", "C:\" or "C:/". It has no entry to be
/// searched for, so it is told by its form.
bool IsRoot(const char *Name, uint8_t &Drive) {
  Drive = 0; // the current drive
  if (Name[0] != '\0' && Name[1] == ':') {
    const char Letter = static_cast<char>(Name[0] | 0x20);
    if (Letter < 'a' || Letter > 'z') {
      return false;
    }
    Drive = static_cast<uint8_t>(Letter - 'a' + 1);
    Name += 2;
  }
  return (Name[0] == '\\' || Name[0] == '/') && Name[1] == '\0';
}

} // namespace

} // namespace platform

extern "C" int DosStartUp() {
  using namespace platform;
  HeapNext = __bss_end;

  // The command tail at offset 80h of the PSP: its length, then the characters. Words are
  // split at runs of blanks and tabs; a double quote turns quoting on or off and is dropped;
  // wildcards are left as they are.
  const auto *Tail = reinterpret_cast<const char *>(0x80);
  const unsigned Length = static_cast<unsigned char>(Tail[0]) & 0x7F;
  static char ProgramName[] = "DUOCHK";
  int Count = 0;
  Words[Count++] = ProgramName;
  char *To = WordBytes;
  bool InWord = false;
  bool Quoted = false;
  for (unsigned I = 1; I <= Length && Tail[I] != '\r'; ++I) {
    const char C = Tail[I];
    if (!Quoted && (C == ' ' || C == '\t')) {
      if (InWord) {
        *To++ = '\0';
        InWord = false;
      }
      continue;
    }
    if (!InWord) {
      Words[Count++] = To;
      InWord = true;
    }
    if (C == '"') {
      Quoted = !Quoted;
    } else {
      *To++ = C;
    }
  }
  *To = '\0';
  Words[Count] = nullptr;
  DosArgv = Words;
  return Count;
}

namespace platform {

void StartUp(int & /*argc*/, char **& /*argv*/) {
  // The disk transfer area is moved off the command tail that it would overwrite.
  Dos(0x1A00, 0, 0, Offset(&Found));
}

const char *PatternPart(const char *FileName) {
  return FileName;
}

bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time) {
  // Hidden, system and folder entries are found as well as plain files; volume labels not.
  const uint16_t Attributes = 0x02 | 0x04 | 0x10;
  uint8_t Drive = 0;
  if (IsRoot(FileName, Drive)) {
    // A root folder has no entry and no date: it is found, with the date that DOS counts
    // from, on a drive that exists.
    if (Dos(0x3600, 0, 0, Drive).Ax == 0xFFFF) {
      return false;
    }
    Size = 0;
    Time = DateTime{80, 0, 1, 0, 0, 0, 0, false};
    return true;
  }
  if (Dos(0x4E00, 0, Attributes, Offset(FileName)).Carry) {
    return false;
  }
  if ((Found.Attributes & 0x40) != 0) {
    return false; // a device such as NUL or CON: no file at all
  }
  // A folder's entry holds no size on a FAT disk; DOSBox and network drives may give the
  // host's figure, which a DOS program never sees otherwise.
  Size = (Found.Attributes & 0x10) != 0 ? 0 : Found.Size;
  Time.tm_year = 80 + (Found.Date >> 9);
  Time.tm_mon = ((Found.Date >> 5) & 0x0F) - 1;
  Time.tm_mday = Found.Date & 0x1F;
  Time.tm_hour = Found.Time >> 11;
  Time.tm_min = (Found.Time >> 5) & 0x3F;
  Time.tm_sec = (Found.Time & 0x1F) * 2;
  // DOS keeps local time and knows no zones.
  Time.tm_gmtoff = 0;
  Time.KnowsOffset = false;
  return true;
}

void *Allocate(size_t Bytes) {
  const auto Top = DosStackTop - StackRoom;
  const auto Next = reinterpret_cast<uintptr_t>(HeapNext);
  if (Bytes > Top || Next > Top - Bytes) {
    return nullptr;
  }
  void *Block = HeapNext;
  HeapNext += (Bytes + 3) & ~static_cast<size_t>(3);
  return Block;
}

bool Write(const char *Bytes, size_t Count) {
  // Each line feed leaves as CR LF, to the console and to a redirected file alike.
  char Chunk[256];
  return SendWithCrLf(Bytes, Count, Chunk, sizeof Chunk, WriteAll);
}

bool OutputIsTerminal() {
  return IsConsole(StdOut);
}

void ClearScreen(const char * /*Command*/) {
  // The video BIOS clears the screen in whatever text mode it is in: no second program is
  // started (which would first need the memory that a .COM program holds given back), and
  // it works whatever COMSPEC says.
  if (!IsConsole(StdOut)) {
    return;
  }
  uint16_t Mode = 0x0F00; // AH = columns, BH = the page shown
  uint16_t Page = 0;
  asm volatile("int $0x10" : "+a"(Mode), "=b"(Page) : : "cx", "dx", "cc");
  uint8_t LastRow = 24;
  asm volatile("pushw %%es\n\t"
               "movw $0x40, %%ax\n\t"
               "movw %%ax, %%es\n\t"
               "movb %%es:0x84, %%al\n\t" // the BIOS's rows less one (EGA and later)
               "popw %%es"
               : "=a"(LastRow)
               :
               : "cc");
  if (LastRow == 0) {
    LastRow = 24; // a CGA or MDA BIOS keeps no count: 25 rows
  }
  const uint16_t LastColumn = static_cast<uint16_t>((Mode >> 8) - 1);
  uint16_t Scroll = 0x0600; // scroll the whole window up, that is, blank it
  asm volatile("int $0x10"
               : "+a"(Scroll)
               : "b"(0x0700), "c"(0), "d"((LastRow << 8) | LastColumn)
               : "cc", "memory");
  uint16_t Cursor = 0x0200;
  asm volatile("int $0x10" : "+a"(Cursor) : "b"(Page & 0xFF00), "d"(0) : "cc");
}

void WaitKey() {
  if (!IsConsole(StdIn)) {
    // Input from a file or a device other than the keyboard: one byte, none at its end.
    char Key = 0;
    Dos(0x3F00, StdIn, 1, Offset(&Key));
    return;
  }
  // Console input without echo; Ctrl-C and Ctrl-Break are left to DOS. A function or cursor
  // key gives two codes, a zero and then its scan code, which is taken too, so that it does
  // not reach the command prompt.
  if ((Dos(0x0800).Ax & 0xFF) == 0) {
    Dos(0x0800);
  }
}

void Exit(int Code) {
  Dos(static_cast<uint16_t>(0x4C00 | (Code & 0xFF)));
  for (;;) {
    asm volatile("hlt"); // DOS does not come back from the end of a program
  }
}

} // namespace platform
