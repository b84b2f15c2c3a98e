// LAUNCH.COM, for the DOSBox tests: starts a DOS program in the conditions that DOSBox itself
// cannot make, and ends with the program's errorlevel.
//
//   LAUNCH P PROGRAM.COM [words]    in a memory block of exactly P paragraphs
//   LAUNCH +N PROGRAM.COM [words]   in a block that holds its PSP, its image and N bytes more
//   LAUNCH /B PROGRAM.COM [words]   with a drive B: that has no disk in it
//
// A .COM program is given the largest free block. LAUNCH gives its own memory back down to
// its 64 KiB segment, takes all the free memory that follows but for a small hole in front
// (for the copy of the environment, which DOS makes first) and the block it wants the
// program to have, and starts the program.
//
// Drive B: without a disk is what DOS makes of a read on an empty floppy drive: every
// directory search and every free-space query on B: raises a critical error (INT 24h,
// "drive not ready") and is then failed. The handler that the program finds in place, unless
// it installs its own, shows "Abort, Retry, Fail?" and answers Fail, so that the run goes on
// and the test sees the prompt.
//
// Built with DUOCHK.COM's own start-up code (src/platform_dos.cpp), which gives main the
// words of the command line, and its call of a DOS service (src/dos_services.h); every other
// DOS call is made here.
#include "dos_services.h"
#include "platform.h"

#include <stdint.h>

extern "C" {

// The INT 21h vector before LAUNCH's own, as offset and segment, for the calls it passes on.
uint16_t LaunchOld21[2];
// The stack pointer across EXEC, which early DOS versions do not keep.
uint32_t LaunchSavedSp;
uint8_t LaunchCarry;
extern char LaunchInt21[];
extern char LaunchPrompt[];

asm(R"(
  .text
LaunchInt21:
  cmpb $0x36, %ah
  je LaunchSpaceOnB
  cmpb $0x4e, %ah
  je LaunchFindOnB
LaunchPass:
  ljmpw *%cs:LaunchOld21

LaunchSpaceOnB:
  cmpb $2, %dl
  jne LaunchPass
  jmp LaunchNoDisk

LaunchFindOnB:
  pushw %bx
  movw %dx, %bx
  cmpb $0x3a, 1(%bx)
  jne 1f
  movb (%bx), %bl
  orb $0x20, %bl
  cmpb $0x62, %bl
1:
  popw %bx
  jne LaunchPass

LaunchNoDisk:
  pushaw
  movw $0x3801, %ax
  movw $2, %di
  int $0x24
  popaw
  cmpb $0x36, %ah
  je 2f
  movw $0x53, %ax
  pushw %bp
  movw %sp, %bp
  orb $1, 6(%bp)
  popw %bp
  iretw
2:
  movw $0xFFFF, %ax
  iretw

LaunchPrompt:
  pushaw
  pushw %ds
  movw %cs, %ax
  movw %ax, %ds
  movw $0x4000, %ax
  movw $1, %bx
  movw $LaunchPromptEnd - LaunchPromptText, %cx
  movw $LaunchPromptText, %dx
  int $0x21
  popw %ds
  popaw
  movb $3, %al
  iretw
LaunchPromptText:
  .ascii "Abort, Retry, Fail?\r\n"
LaunchPromptEnd:
)");

} // extern "C"

namespace {

// The DOS services used, as AX for INT 21h.
constexpr uint16_t SetVector = 0x2500;     // AL = vector, DS:DX = handler
constexpr uint16_t GetVector = 0x3500;     // AL = vector; ES:BX = handler
constexpr uint16_t OpenFile = 0x3D00;      // DS:DX = name, read only; AX = handle
constexpr uint16_t CloseFile = 0x3E00;     // BX = handle
constexpr uint16_t WriteHandle = 0x4000;   // BX = handle, CX = count, DS:DX = bytes
constexpr uint16_t SeekFromEnd = 0x4202;   // BX = handle, CX:DX = 0; DX:AX = the size
constexpr uint16_t AllocateBlock = 0x4800; // BX = paragraphs; AX = segment, or BX = the most
constexpr uint16_t FreeBlock = 0x4900;     // ES = segment
constexpr uint16_t ResizeBlock = 0x4A00;   // ES = segment, BX = paragraphs
constexpr uint16_t Execute = 0x4B00;       // DS:DX = program, ES:BX = parameter block
constexpr uint16_t GetReturnCode = 0x4D00; // AL = the errorlevel of the program that ended

constexpr uint8_t DosVector = 0x21;
constexpr uint8_t CriticalErrorVector = 0x24;

// Paragraphs of memory: LAUNCH keeps its 64 KiB; the hole in front of the program's block
// takes the copy of the environment.
constexpr uint16_t OwnParagraphs = 0x1000;
constexpr uint16_t HoleParagraphs = 64;

using dos::Dos;
using dos::Offset;
using dos::Regs;

uint16_t OwnSegment() {
  uint16_t Segment = 0;
  asm("movw %%cs, %0" : "=r"(Segment));
  return Segment;
}

void Say(const char *Text) {
  uint16_t Count = 0;
  while (Text[Count] != '\0') {
    ++Count;
  }
  Dos(WriteHandle, 1, Count, Offset(Text));
}

[[noreturn]] void Fail(const char *Why) {
  Say(Why);
  platform::Exit(0xFF);
}

/// The size of a file in bytes.
uint32_t FileSize(const char *Name) {
  const Regs Opened = Dos(OpenFile, 0, 0, Offset(Name));
  if (Opened.Carry) {
    Fail("LAUNCH: no such program\r\n");
  }
  const Regs End = Dos(SeekFromEnd, Opened.Ax);
  Dos(CloseFile, Opened.Ax);
  return static_cast<uint32_t>(End.Dx) << 16 | End.Ax;
}

uint32_t Number(const char *Text) {
  uint32_t Value = 0;
  for (; *Text >= '0' && *Text <= '9'; ++Text) {
    Value = Value * 10 + static_cast<uint32_t>(*Text - '0');
  }
  return Value;
}

/// Leaves exactly Paragraphs free at the end of the free memory, behind a hole, and returns
/// the segment of the block that takes the rest.
uint16_t LeaveFree(uint16_t Paragraphs) {
  const uint16_t Largest = Dos(AllocateBlock, 0xFFFF).Bx;
  // Each block taken costs a paragraph for its header, as does the hole's.
  if (Largest < HoleParagraphs + 2 + Paragraphs + 1) {
    Fail("LAUNCH: not that much memory\r\n");
  }
  const Regs Hole = Dos(AllocateBlock, HoleParagraphs);
  const Regs Filler = Dos(AllocateBlock, Largest - HoleParagraphs - 1 - Paragraphs - 1);
  if (Hole.Carry || Filler.Carry) {
    Fail("LAUNCH: cannot take the memory\r\n");
  }
  Dos(FreeBlock, 0, 0, 0, Hole.Ax);
  return Filler.Ax;
}

/// The command tail from the third word on, as EXEC takes it: a length, the characters with
/// the blank before them, and a carriage return.
void TailFrom3rdWord(char (&Tail)[128]) {
  const auto *Own = reinterpret_cast<const char *>(0x80);
  const unsigned Length = static_cast<unsigned char>(Own[0]) & 0x7F;
  unsigned I = 1;
  for (int Word = 0; Word < 2; ++Word) {
    while (I <= Length && (Own[I] == ' ' || Own[I] == '\t')) {
      ++I;
    }
    while (I <= Length && Own[I] != ' ' && Own[I] != '\t' && Own[I] != '\r') {
      ++I;
    }
  }
  unsigned To = 1;
  for (; I <= Length && Own[I] != '\r'; ++I) {
    Tail[To++] = Own[I];
  }
  Tail[0] = static_cast<char>(To - 1);
  Tail[To] = '\r';
}

/// What EXEC takes: the environment (0: a copy of LAUNCH's), the command tail and the two
/// file control blocks, as far pointers.
struct ExecBlock {
  uint16_t Environment;
  uint16_t TailOffset, TailSegment;
  uint16_t Fcb1Offset, Fcb1Segment;
  uint16_t Fcb2Offset, Fcb2Segment;
} __attribute__((packed));

struct Vector {
  uint16_t Offset, Segment;
};

/// The handler of an interrupt.
Vector VectorOf(uint8_t Number) {
  Vector Handler{};
  asm volatile("int $0x21\n\tmovw %%es, %1\n\tpushw %%ds\n\tpopw %%es"
               : "=b"(Handler.Offset), "=r"(Handler.Segment)
               : "a"(static_cast<uint16_t>(GetVector | Number))
               : "memory", "cc");
  return Handler;
}

/// Gives back the memory past LAUNCH's own segment, for the program.
void Shrink() {
  if (Dos(ResizeBlock, OwnParagraphs, 0, 0, OwnSegment()).Carry) {
    Fail("LAUNCH: cannot shrink\r\n");
  }
}

/// Runs the program and gives its errorlevel, or 0xFF when it could not be started.
uint8_t Run(const char *Program, const char (&Tail)[128]) {
  const uint16_t Segment = OwnSegment();
  ExecBlock Block{};
  Block.Environment = 0;
  Block.TailOffset = Offset(Tail);
  Block.TailSegment = Segment;
  Block.Fcb1Offset = 0x5C; // LAUNCH's own, unused
  Block.Fcb1Segment = Segment;
  Block.Fcb2Offset = 0x6C;
  Block.Fcb2Segment = Segment;
  asm volatile("pushal\n\t"
               "movl %%esp, %%cs:LaunchSavedSp\n\t"
               "int $0x21\n\t"
               "movw %%cs, %%bp\n\t"
               "movw %%bp, %%ss\n\t"
               "movl %%cs:LaunchSavedSp, %%esp\n\t"
               "movw %%bp, %%ds\n\t"
               "movw %%bp, %%es\n\t"
               "setc %%cs:LaunchCarry\n\t"
               "popal"
               :
               : "a"(Execute), "b"(Offset(&Block)), "d"(Offset(Program))
               : "memory", "cc");
  if (LaunchCarry != 0) {
    Say("LAUNCH: the program did not start\r\n");
    return 0xFF;
  }
  return static_cast<uint8_t>(Dos(GetReturnCode).Ax & 0xFF);
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    Fail("LAUNCH P|+N|/B PROGRAM.COM [words]\r\n");
  }
  const char *Mode = argv[1];
  const char *Program = argv[2];
  char Tail[128];
  TailFrom3rdWord(Tail);
  uint8_t Code = 0;
  Shrink();
  if (Mode[0] == '/') {
    const Vector Old = VectorOf(DosVector);
    LaunchOld21[0] = Old.Offset;
    LaunchOld21[1] = Old.Segment;
    Dos(SetVector | CriticalErrorVector, 0, 0, Offset(LaunchPrompt));
    Dos(SetVector | DosVector, 0, 0, Offset(LaunchInt21));
    Code = Run(Program, Tail);
    // DOS puts back the handler the program found, whatever the program set.
    const Vector After = VectorOf(CriticalErrorVector);
    if (After.Offset != Offset(LaunchPrompt) || After.Segment != OwnSegment()) {
      Say("LAUNCH: the critical-error handler was not put back\r\n");
    }
    // Put back through the old handler's segment: DS is LAUNCH's own.
    asm volatile("pushw %%ds\n\tmovw %2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(SetVector | DosVector)), "d"(LaunchOld21[0]),
                   "r"(LaunchOld21[1])
                 : "memory", "cc");
  } else {
    uint32_t Paragraphs = Number(Mode[0] == '+' ? Mode + 1 : Mode);
    if (Mode[0] == '+') {
      Paragraphs = (0x100 + FileSize(Program) + Paragraphs + 15) / 16;
    }
    if (Paragraphs > 0xFFFF) {
      Fail("LAUNCH: too many paragraphs\r\n");
    }
    const uint16_t Filler = LeaveFree(static_cast<uint16_t>(Paragraphs));
    Code = Run(Program, Tail);
    Dos(FreeBlock, 0, 0, 0, Filler);
  }
  platform::Exit(Code);
}
