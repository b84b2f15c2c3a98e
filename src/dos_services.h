// The call of a DOS service through interrupt 21h, for the DOS platform file and the tests'
// launcher, which is built with it: both are DOS programs alone, so nothing here asks which
// system it is.
#ifndef DUOCHK_DOS_SERVICES_H
#define DUOCHK_DOS_SERVICES_H

#include <stdint.h>

namespace dos {

/// The registers that a DOS call takes and gives back, and its carry flag (set on failure).
struct Regs {
  uint16_t Ax, Bx, Cx, Dx;
  bool Carry;
};

/// Calls the DOS service that Ax names (AH the function, AL its sub-function), with ES set to
/// Es for the call where Es is not 0 (ES is DS again afterwards).
inline Regs Dos(uint16_t Ax, uint16_t Bx = 0, uint16_t Cx = 0, uint16_t Dx = 0, uint16_t Es = 0) {
  Regs Out{};
  uint8_t Carry = 0;
  asm volatile("pushw %%es\n\t"
               "testw %%si, %%si\n\t"
               "jz 1f\n\t"
               "movw %%si, %%es\n"
               "1:\n\t"
               "int $0x21\n\t"
               "setc %4\n\t"
               "popw %%es"
               : "=a"(Out.Ax), "=b"(Out.Bx), "=c"(Out.Cx), "=d"(Out.Dx), "=qm"(Carry)
               : "a"(Ax), "b"(Bx), "c"(Cx), "d"(Dx), "S"(Es)
               : "memory", "cc");
  Out.Carry = Carry != 0;
  return Out;
}

/// The offset of a byte in the program's segment, as DOS takes it in DX.
inline uint16_t Offset(const void *At) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(At));
}

} // namespace dos

#endif
