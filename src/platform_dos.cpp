// The platform layer on DOS, for a flat .COM program in real mode on a 386 or later, with no
// C library: its own start-up code, the command tail of the program segment prefix, the
// directory search for file facts, handle output with CR LF line ends, the video BIOS to
// clear the screen, the console's key read, a critical-error handler and the errorlevel.
// Every DOS service is reached through interrupt 21h.
//
// A .COM program starts with CS = DS = ES = SS = the program segment prefix (PSP), IP = 100h
// and the stack near the top of its 64 KiB segment, or of its memory block when DOS had less
// to give. The code is 32-bit code made to run in the 16-bit mode, so every address is an
// offset in that one segment. The program keeps to its block: code and data, then the heap,
// then the stack at the block's end.
#include "command_line.h"
#include "dos_services.h"
#include "platform.h"

extern "C" {

// From the linker script: where the zeroed data begins and ends; the heap follows.
extern char DosZeroStart[];
extern char DosZeroEnd[];

int DosStartUp(uint32_t StackTop); // below; returns argc, with the words in DosArgv
char **DosArgv;

// From the start-up code: the critical-error handler, and the out-of-memory message, kept at
// the start of the image where the stack of a program that barely fits cannot reach it.
extern char DosFailCall[];
extern const char DosNoRoom[];
extern const char DosNoRoomEnd[];

// The entry point. An 8086, 8088, 80186 or 286 would hang or crash on the first 32-bit
// instruction, so the processor is told first, by 8086 instructions with 16-bit operands
// only, from what it makes of the flags' top four bits (12 and 13 the I/O privilege level,
// 14 nested task, 15 reserved): an 8086 or 80186 always keeps all four set, a 286 in real
// mode always keeps them clear, and a 386 or later lets the privilege level or the nested
// task bit be set (in virtual 8086 mode the privilege level stays as it is, but the nested
// task bit still changes). The flags are put back as DOS left them before the verdict.
// Anything older than a 386 is told so and ends with errorlevel 1.
//
// Then, before anything is written, the stack is put inside the program's memory
// block: the program segment prefix says at offset 02h the segment just past the block, and
// DOS may have left the stack pointer above that end when the block is under 64 KiB (DOSBox
// always starts a .COM program at FFFEh). The top
// is also kept 4-aligned and below the segment's end, so that the stack pointer's upper half
// is zero for the 32-bit addressing. DosStartUp then checks the room, zeroes the data and
// reads the command line; main never returns, and should it, its result is the errorlevel.
asm(R"(
  .section .start,"ax"
  .globl _start
_start:
  pushfw
  popw %bx                # the flags as DOS left them
  movw %bx, %ax
  andw $0x0FFF, %ax
  pushw %ax
  popfw                   # bits 12 to 15 cleared...
  pushfw
  popw %cx                # ...and what came of it
  movw %bx, %ax
  orw $0x7000, %ax
  pushw %ax
  popfw                   # bits 12 to 14 set...
  pushfw
  popw %ax                # ...and what came of it
  pushw %bx
  popfw
  andw $0xF000, %cx
  cmpw $0xF000, %cx       # all four still set: an 8086, 8088 or 80186
  je .LTooOld
  testw $0x7000, %ax      # none could be set: a 286
  jnz .L386
.LTooOld:
  movw $0x4000, %ax       # INT 21h 40h: write BX = 1, standard output, CX bytes from DX
  movw $1, %bx
  movw $(DosTooOldEnd - DosTooOld), %cx
  movw $DosTooOld, %dx
  int $0x21
  movw $0x4C01, %ax       # INT 21h 4Ch: terminate with errorlevel 1
  int $0x21
.L386:
  cld
  movl $0xFFFC, %ebx      # the highest top: the segment's last 4-aligned word
  movzwl %sp, %ecx        # the stack pointer from DOS; 0 stands for the segment's end
  andl $0xFFFC, %ecx
  jz 1f
  cmpl %ebx, %ecx
  jae 1f
  movl %ecx, %ebx
1:
  movw %cs, %dx
  movw 0x02, %ax          # PSP 02h: the segment just past the block
  subw %dx, %ax           # the block's size in paragraphs
  movzwl %ax, %eax
  shll $4, %eax           # its end as an offset; 10000h or more is the whole segment
  cmpl %ebx, %eax
  jae 2f
  movl %eax, %ebx
2:
  movl %ebx, %esp
  pushl %ebx              # DosStartUp(StackTop)
  calll DosStartUp
  pushl DosArgv
  pushl %eax
  calll main
  movb $0x4c, %ah         # INT 21h 4Ch: terminate, AL the errorlevel
  int $0x21

  # INT 24h, the critical-error handler: AL = 3 fails the call that met the error.
  .globl DosFailCall
DosFailCall:
  movb $3, %al
  iretw

DosTooOld:
  .ascii "DUOCHK needs a 386 or later\r\n"
DosTooOldEnd:

  .globl DosNoRoom, DosNoRoomEnd
DosNoRoom:
  .ascii "Not enough memory to run the program\r\n"
DosNoRoomEnd:
  .text
)");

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

// The DOS services used, each as the value of AX for INT 21h: AH the function, AL its
// sub-function or zero.
constexpr uint16_t ReadKeyNoEcho = 0x0800;    // AL = the key, Ctrl-C checked
constexpr uint16_t GetCurrentDrive = 0x1900;  // AL = 0 for A:, 1 for B:...
constexpr uint16_t SetTransferArea = 0x1A00;  // DS:DX: where the directory search puts its entry
constexpr uint16_t SetCriticalError = 0x2524; // DS:DX: the handler of INT 24h
constexpr uint16_t GetFreeSpace = 0x3600;     // DL = drive (0 current, 1 A:); AX = FFFFh: none
constexpr uint16_t ReadHandle = 0x3F00;       // BX = handle, CX = count, DS:DX = buffer
constexpr uint16_t WriteHandle = 0x4000;      // BX = handle, CX = count, DS:DX = bytes
constexpr uint16_t GetDeviceInformation = 0x4400; // IOCTL: DX = the handle's device bits
constexpr uint16_t Terminate = 0x4C00;            // AL = the errorlevel
constexpr uint16_t FindFirst = 0x4E00;            // CX = attributes, DS:DX = the name
constexpr uint16_t TrueName = 0x6000;             // DS:SI = a name, ES:DI = its full path

// What GetFreeSpace answers in AX for a drive that does not exist.
constexpr uint16_t NoSuchDrive = 0xFFFF;

// The attribute bits of a directory entry.
constexpr uint8_t AttrHidden = 0x02; // left out of a listing
constexpr uint8_t AttrSystem = 0x04; // a system file
constexpr uint8_t AttrFolder = 0x10; // a folder
constexpr uint8_t AttrDevice = 0x40; // a character device found by its name, such as NUL

// The bits of the device information that GetDeviceInformation gives.
constexpr uint16_t InfoConsoleInput = 0x01;  // the keyboard
constexpr uint16_t InfoConsoleOutput = 0x02; // the screen
constexpr uint16_t InfoIsDevice = 0x80;      // a device, not a file on a disk

// The video BIOS services used, as AX for INT 10h.
constexpr uint16_t VideoGetMode = 0x0F00;        // AH = columns, BH = the page shown
constexpr uint16_t VideoScrollUp = 0x0600;       // AL = 0: blank the window CX to DX with BH
constexpr uint16_t VideoSetCursor = 0x0200;      // BH = page, DH = row, DL = column
constexpr uint16_t VideoBlankAttribute = 0x0700; // BH: light grey on black

// The BIOS's data segment, and the byte in it that holds the screen's rows less one (EGA and
// later; 0 on a CGA or MDA BIOS).
constexpr uint16_t BiosDataSegment = 0x40;
constexpr uint16_t BiosLastRow = 0x84;

// Where the PSP holds the command tail: its length, then the characters and a CR.
constexpr uintptr_t PspCommandTail = 0x80;

using dos::Dos;
using dos::Offset;
using dos::Regs;

constexpr uint16_t StdIn = 0;
constexpr uint16_t StdOut = 1;

// The heap runs from the end of the data up to the stack, which keeps this much room: the
// deepest call takes about 600 bytes, and the BIOS and resident programs run their interrupt
// handlers on whatever stack they find.
constexpr uint32_t StackRoom = 2048;
// The least heap a run starts with: two time records and the two lines of the longest
// command line (127 characters) take under 400 bytes.
constexpr uint32_t MinHeap = 512;
uint32_t StackTop = 0;
char *HeapNext = nullptr;

// The words of the command line, and the bytes they are kept in: the command tail holds at
// most 127 characters, so there are at most 64 words.
char *Words[66];
char WordBytes[256];

/// True when the handle is the console device: for standard input, the keyboard; for
/// standard output, the screen.
bool IsConsole(uint16_t Handle) {
  const Regs Info = Dos(GetDeviceInformation, Handle);
  const uint16_t Console = Handle == StdIn ? InfoConsoleInput : InfoConsoleOutput;
  return !Info.Carry && (Info.Dx & InfoIsDevice) != 0 && (Info.Dx & Console) != 0;
}

/// False when the write failed or fell short (a full disk).
bool WriteAll(const char *Bytes, size_t Count) {
  const auto Want = static_cast<uint16_t>(Count);
  const Regs Done = Dos(WriteHandle, StdOut, Want, Offset(Bytes));
  return !Done.Carry && Done.Ax == Want;
}

/// Writes Bytes in pieces of at most Size bytes of Chunk, each line feed turned into CR LF.
/// False as soon as a piece fails: the rest is not tried.
bool WriteWithCrLf(const char *Bytes, size_t Count, char *Chunk, size_t Size) {
  size_t Used = 0;
  for (size_t I = 0; I < Count; ++I) {
    if (Used + 2 > Size) {
      if (!WriteAll(Chunk, Used)) {
        return false;
      }
      Used = 0;
    }
    if (Bytes[I] == '\n') {
      Chunk[Used++] = '\r';
    }
    Chunk[Used++] = Bytes[I];
  }
  return Used == 0 || WriteAll(Chunk, Used);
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

/// The full path that DOS makes of Name, in capitals, with "." and ".." worked out; false
/// when DOS refuses the name (a drive that does not exist, a DOS before 3.0).
bool FullPath(const char *Name, char (&Full)[128]) {
  uint16_t Ax = TrueName;
  uint16_t Si = Offset(Name); // taken as changed: not every DOS keeps SI and DI
  uint16_t Di = Offset(Full);
  uint8_t Carry = 0;
  asm volatile("int $0x21\n\tsetc %1"
               : "+a"(Ax), "=qm"(Carry), "=m"(Full), "+S"(Si), "+D"(Di)
               :
               : "bx", "cx", "dx", "memory", "cc");
  return Carry == 0;
}

bool SameText(const char *A, const char *B) {
  for (; *A == *B; ++A, ++B) {
    if (*A == '\0') {
      return true;
    }
  }
  return false;
}

/// True when Name is the root folder of a drive, which has no entry to be searched for:
/// "\", "C:\" and "C:/" by their form, and any other spelling ("C:\.", "SUB\..", "." in the
/// root) when DOS makes of it the same full path as of its drive's root, which also holds on
/// a drive made by SUBST or a network. Drive is then the drive's number as GetFreeSpace takes
/// it (0 for the current drive).
bool IsRoot(const char *Name, uint8_t &Drive) {
  Drive = 0;
  const char *Path = Name;
  if (Name[0] != '\0' && Name[1] == ':') {
    const char Letter = static_cast<char>(Name[0] | 0x20);
    if (Letter < 'a' || Letter > 'z') {
      return false;
    }
    Drive = static_cast<uint8_t>(Letter - 'a' + 1);
    Path += 2;
  }
  if ((Path[0] == '\\' || Path[0] == '/') && Path[1] == '\0') {
    return true;
  }
  char Root[] = "?:\\";
  Root[0] = static_cast<char>('A' + (Drive != 0 ? Drive - 1 : Dos(GetCurrentDrive).Ax & 0xFF));
  char Full[128];
  char RootFull[128];
  return FullPath(Name, Full) && FullPath(Root, RootFull) && SameText(Full, RootFull);
}

/// True when Name ends in one or more backslashes or slashes after a part of a path, such as
/// "SUB\" or "C:\SUB\\"; Folder is then the name without them. The command line holds at
/// most 127 characters, so Folder always has room.
bool WithoutTrailingSlash(const char *Name, char (&Folder)[128]) {
  size_t Length = 0;
  while (Name[Length] != '\0' && Length < sizeof Folder) {
    ++Length;
  }
  if (Length == sizeof Folder) {
    return false;
  }
  size_t Kept = Length;
  while (Kept > 0 && (Name[Kept - 1] == '\\' || Name[Kept - 1] == '/')) {
    --Kept;
  }
  // Nothing left, or only a drive ("C:\\"), is no part of a path: the name stays as written.
  if (Kept == Length || Kept == 0 || Name[Kept - 1] == ':') {
    return false;
  }
  for (size_t I = 0; I < Kept; ++I) {
    Folder[I] = Name[I];
  }
  Folder[Kept] = '\0';
  return true;
}

} // namespace

} // namespace platform

extern "C" int DosStartUp(uint32_t Top) {
  using namespace platform;
  // Nothing but the stack is written before the data, a heap and the stack are known to fit
  // the block: a program loaded into too small a block says so and ends, touching nothing
  // past it.
  const auto DataEnd = reinterpret_cast<uintptr_t>(DosZeroEnd);
  if (Top < DataEnd + MinHeap + StackRoom) {
    Dos(WriteHandle, StdOut, static_cast<uint16_t>(DosNoRoomEnd - DosNoRoom), Offset(DosNoRoom));
    Exit(1);
  }
  memset(DosZeroStart, 0, static_cast<size_t>(DosZeroEnd - DosZeroStart));
  StackTop = Top;
  HeapNext = DosZeroEnd;

  // The command tail at offset 80h of the PSP: its length, then the characters, up to a CR.
  // Wildcards are left as they are.
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the PSP is the start of the program's segment
  const auto *Tail = reinterpret_cast<const char *>(PspCommandTail);
  const char *const Start = Tail + 1;
  const char *End = Start;
  while (End < Start + (static_cast<unsigned char>(Tail[0]) & 0x7F) && *End != '\r') {
    ++End;
  }
  const size_t Split = command_line::SplitWords(Start, End, WordBytes, false);
  static char ProgramName[] = "DUOCHK";
  int Count = 0;
  Words[Count++] = ProgramName;
  char *Word = WordBytes;
  for (size_t I = 0; I < Split; ++I) {
    Words[Count++] = Word;
    while (*Word != '\0') {
      ++Word;
    }
    ++Word; // past its null
  }
  Words[Count] = nullptr;
  DosArgv = Words;
  return Count;
}

namespace platform {

void StartUp(int & /*argc*/, char **& /*argv*/) {
  // The disk transfer area is moved off the command tail that it would overwrite.
  Dos(SetTransferArea, 0, 0, Offset(&Found));
  // A disk that cannot be read (a floppy drive with no disk in it) fails the call that asked
  // for it, which then finds nothing, instead of stopping the run with "Abort, Retry, Fail?".
  // DOS puts back the handler it had when the program ends, however it ends.
  Dos(SetCriticalError, 0, 0, Offset(DosFailCall));
}

const char *PatternPart(const char *FileName) {
  return FileName;
}

bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time) {
  // Hidden, system and folder entries are found as well as plain files; volume labels not.
  const uint16_t Attributes = AttrHidden | AttrSystem | AttrFolder;
  uint8_t Drive = 0;
  if (IsRoot(FileName, Drive)) {
    // A root folder has no entry and no date: it is found, with the date that DOS counts
    // from, on a drive that exists.
    if (Dos(GetFreeSpace, 0, 0, Drive).Ax == NoSuchDrive) {
      return false;
    }
    Size = 0;
    Time.tm_year = 80;
    Time.tm_mon = 0;
    Time.tm_mday = 1;
    Time.tm_hour = 0;
    Time.tm_min = 0;
    Time.tm_sec = 0;
    Time.tm_gmtoff = 0;
    Time.KnowsOffset = false;
    return true;
  }
  // A folder may be written with a trailing backslash (or slash), "SUB\", as other systems
  // take it; DOS's search would look for an empty name inside it. The search is made for the
  // name without it, and only a folder is found so.
  char Folder[128];
  const bool AsFolder = WithoutTrailingSlash(FileName, Folder);
  if (Dos(FindFirst, 0, Attributes, Offset(AsFolder ? Folder : FileName)).Carry) {
    return false;
  }
  if ((Found.Attributes & AttrDevice) != 0) {
    return false; // a device such as NUL or CON: no file at all
  }
  if (AsFolder && (Found.Attributes & AttrFolder) == 0) {
    return false;
  }
  // A folder's entry holds no size on a FAT disk; DOSBox and network drives may give the
  // host's figure, which a DOS program never sees otherwise.
  Size = (Found.Attributes & AttrFolder) != 0 ? 0 : Found.Size;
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

bool NamesSomething(const char * /*Word*/) {
  return false; // "/" is the switch character; COMMAND.COM expands no wildcards either
}

void *Allocate(size_t Bytes) {
  const auto Top = StackTop - StackRoom;
  const auto Next = reinterpret_cast<uintptr_t>(HeapNext);
  if (Bytes > Top || Next > Top - Bytes) {
    return nullptr;
  }
  void *Block = HeapNext;
  HeapNext += (Bytes + 3) & ~static_cast<size_t>(3);
  return Block;
}

Refusal Refused() {
  return Refusal::None; // this layer takes no memory of its own
}

bool Write(const char *Bytes, size_t Count) {
  // Each line feed leaves as CR LF, to the console and to a redirected file alike.
  char Chunk[256];
  return WriteWithCrLf(Bytes, Count, Chunk, sizeof Chunk);
}

bool OutputIsTerminal() {
  return IsConsole(StdOut);
}

size_t CellsWritten(uint32_t /*Code*/, size_t Cells) {
  return Cells; // every byte is written as it is
}

void ClearScreen(const char * /*Command*/) {
  // The video BIOS clears the screen in whatever text mode it is in: no second program is
  // started (which would first need the memory that a .COM program holds given back), and
  // it works whatever COMSPEC says.
  if (!IsConsole(StdOut)) {
    return;
  }
  uint16_t Mode = VideoGetMode;
  uint16_t Page = 0;
  asm volatile("int $0x10" : "+a"(Mode), "=b"(Page) : : "cx", "dx", "cc");
  uint8_t LastRow = 24;
  asm volatile("pushw %%es\n\t"
               "movw %[Segment], %%ax\n\t"
               "movw %%ax, %%es\n\t"
               "movb %%es:%c[Rows], %%al\n\t"
               "popw %%es"
               : "=a"(LastRow)
               : [Segment] "i"(BiosDataSegment), [Rows] "i"(BiosLastRow)
               : "cc");
  if (LastRow == 0) {
    LastRow = 24; // a CGA or MDA BIOS keeps no count: 25 rows
  }
  const uint16_t LastColumn = static_cast<uint16_t>((Mode >> 8) - 1);
  uint16_t Scroll = VideoScrollUp;
  asm volatile("int $0x10"
               : "+a"(Scroll)
               : "b"(VideoBlankAttribute), "c"(0), "d"((LastRow << 8) | LastColumn)
               : "cc", "memory");
  uint16_t Cursor = VideoSetCursor;
  asm volatile("int $0x10" : "+a"(Cursor) : "b"(Page & 0xFF00), "d"(0) : "cc");
}

void WaitKey() {
  if (!IsConsole(StdIn)) {
    // Input from a file or a device other than the keyboard: one byte, none at its end.
    char Key = 0;
    Dos(ReadHandle, StdIn, 1, Offset(&Key));
    return;
  }
  // Console input without echo; Ctrl-C and Ctrl-Break are left to DOS. A function or cursor
  // key gives two codes, a zero and then its scan code, which is taken too, so that it does
  // not reach the command prompt.
  if ((Dos(ReadKeyNoEcho).Ax & 0xFF) == 0) {
    Dos(ReadKeyNoEcho);
  }
}

void Exit(int Code) {
  Dos(static_cast<uint16_t>(Terminate | (Code & 0xFF)));
  for (;;) {
    asm volatile("hlt"); // DOS does not come back from the end of a program
  }
}

} // namespace platform
