#!/usr/bin/env python3
"""processor_check_test.py DUOCHK.COM: runs the start of DUOCHK.COM on a small emulator of
the 8086's instructions, once for each kind of processor, and fails unless an 8086 and a 286
are told that the program needs a 386 (errorlevel 1) and a 386 goes on with the flags as DOS
left them.

DOSBox emulates no processor older than a 386, so the processors differ here only where the
program can see them differ: in what POPF keeps of the flags' top four bits, bits 12 and 13
(the I/O privilege level), 14 (nested task) and 15. The emulator knows no instruction that
an 8086 lacks: an operand-size or address-size prefix (66h, 67h), a two-byte opcode (0Fh) or
a segment register of the 386 (64h, 65h) ends the emulation, and on an 8086 or a 286 that is
a failure: the processor would hang or crash there. On a 386 it is where the check is over.
"""
import sys

# What POPF makes of the flags: Old the flags before, New the word popped. Bit 1 always reads
# 1, bits 3 and 5 always 0.
KEPT_BY_ALL = 0x0FD5


def flags_8086(old, new):
    return (new & KEPT_BY_ALL) | 0xF002  # 8086, 8088, 80186: bits 12 to 15 always set


def flags_286_real_mode(old, new):
    return (new & KEPT_BY_ALL) | 0x0002  # real mode: bits 12 to 15 always clear


def flags_386_real_mode(old, new):
    return (new & (KEPT_BY_ALL | 0x7000)) | 0x0002  # bits 12 to 14 as popped, 15 clear


def flags_386_privilege_held(old, new):
    # Virtual 8086 mode: POPF leaves the privilege level alone (the processor itself at
    # level 3, a memory manager that emulates POPF at a lower level), the nested task bit not.
    return (new & (KEPT_BY_ALL | 0x4000)) | (old & 0x3000) | 0x0002


TOO_OLD = b"DUOCHK needs a 386 or later\r\n"

# name, the flags at the start, what POPF keeps, runs on (True) or refuses with errorlevel 1
ROWS = [
    ("8086_8088_80186", 0xF202, flags_8086, False),
    ("286_real_mode", 0x0202, flags_286_real_mode, False),
    ("386_real_mode", 0x0202, flags_386_real_mode, True),
    ("386_real_mode_flags_left_set", 0x7202, flags_386_real_mode, True),
    ("386_virtual_8086_privilege_3", 0x3202, flags_386_privilege_held, True),
    ("386_virtual_8086_privilege_0", 0x0202, flags_386_privilege_held, True),
]

CF, PF, ZF, SF, OF = 0x0001, 0x0004, 0x0040, 0x0080, 0x0800
SYSTEM_FLAGS = 0x7300
OF_386_ONLY = {0x0F: "a two-byte opcode", 0x64: "FS:", 0x65: "GS:",
               0x66: "an operand-size prefix", 0x67: "an address-size prefix"}


class Stop(Exception):
    pass


class Cpu:
    def __init__(self, image, flags, popf):
        self.mem = bytearray(0x10000)
        self.mem[0x100:0x100 + len(image)] = image
        self.reg = [0] * 8  # AX CX DX BX SP BP SI DI, as the opcodes number them
        self.reg[4] = 0xFFFE  # DOS pushes a zero word for a .COM program's RET
        self.ip = 0x100
        self.flags = flags
        self.popf = popf
        self.written = b""
        self.exit_code = None
        self.dos_calls = 0

    def byte(self):
        value = self.mem[self.ip]
        self.ip = (self.ip + 1) & 0xFFFF
        return value

    def word(self):
        return self.byte() | self.byte() << 8

    def push(self, value):
        self.reg[4] = (self.reg[4] - 2) & 0xFFFF
        self.mem[self.reg[4]] = value & 0xFF
        self.mem[self.reg[4] + 1] = value >> 8

    def pop(self):
        sp = self.reg[4]
        self.reg[4] = (sp + 2) & 0xFFFF
        return self.mem[sp] | self.mem[sp + 1] << 8

    def set_result(self, value, carry=False, overflow=False):
        value &= 0xFFFF
        self.flags &= ~(CF | PF | ZF | SF | OF) & 0xFFFF
        self.flags |= (CF if carry else 0) | (OF if overflow else 0)
        self.flags |= (ZF if value == 0 else 0) | (SF if value & 0x8000 else 0)
        self.flags |= PF if bin(value & 0xFF).count("1") % 2 == 0 else 0
        return value

    def alu(self, op, a, b):
        """The eight operations of opcodes 00h to 3Fh and of group 81h, in 16 bits; None
        for CMP, which keeps its operand."""
        if op == 0:  # ADD
            r = a + b
            return self.set_result(r, r > 0xFFFF, bool(~(a ^ b) & (a ^ r) & 0x8000))
        if op in (5, 7):  # SUB, CMP
            r = a - b
            v = self.set_result(r, r < 0, bool((a ^ b) & (a ^ r) & 0x8000))
            return None if op == 7 else v
        if op == 1:
            return self.set_result(a | b)
        if op == 4:
            return self.set_result(a & b)
        if op == 6:
            return self.set_result(a ^ b)
        raise Stop("add or subtract with carry: not in the emulator")

    def condition(self, code):
        f = self.flags
        zf, cf, sf, of, pf = bool(f & ZF), bool(f & CF), bool(f & SF), bool(f & OF), bool(f & PF)
        taken = [of, cf, zf, cf or zf, sf, pf, sf != of, zf or sf != of][code >> 1]
        return taken != bool(code & 1)

    def register_operand(self):
        modrm = self.byte()
        if modrm >> 6 != 3:
            raise Stop(f"a memory operand at {self.ip - 2:04X}: not in the emulator")
        return (modrm >> 3) & 7, modrm & 7

    def int21(self):
        self.dos_calls += 1
        ah = self.reg[0] >> 8
        if ah == 0x40:
            start, count = self.reg[2], self.reg[1]
            if self.reg[3] != 1:
                raise Stop(f"a write to handle {self.reg[3]}, not standard output")
            self.written += bytes(self.mem[start:start + count])
        elif ah == 0x09:
            end = self.mem.index(b"$", self.reg[2])
            self.written += bytes(self.mem[self.reg[2]:end])
        elif ah == 0x4C:
            self.exit_code = self.reg[0] & 0xFF
        else:
            raise Stop(f"INT 21h AH={ah:02X}h: not in the emulator")

    def step(self):
        at = self.ip
        op = self.byte()
        if op in OF_386_ONLY:
            self.ip = at
            raise Stop(f"386 instruction at {at:04X}: {OF_386_ONLY[op]}")
        if op == 0x9C:
            self.push(self.flags)
        elif op == 0x9D:
            self.flags = self.popf(self.flags, self.pop())
        elif 0x50 <= op <= 0x57:
            self.push(self.reg[op & 7])
        elif 0x58 <= op <= 0x5F:
            self.reg[op & 7] = self.pop()
        elif 0xB8 <= op <= 0xBF:
            self.reg[op & 7] = self.word()
        elif 0xB0 <= op <= 0xB7:  # AL CL DL BL AH CH DH BH
            r, high = op & 3, (op & 4) != 0
            value = self.byte()
            self.reg[r] = (self.reg[r] & 0x00FF) | value << 8 if high else \
                (self.reg[r] & 0xFF00) | value
        elif op in (0x89, 0x8B):
            r, rm = self.register_operand()
            if op == 0x89:
                self.reg[rm] = self.reg[r]
            else:
                self.reg[r] = self.reg[rm]
        elif op < 0x40 and op & 7 in (1, 3):  # ALU r/m16, r16 and r16, r/m16
            r, rm = self.register_operand()
            dest, src = (rm, r) if op & 7 == 1 else (r, rm)
            value = self.alu(op >> 3, self.reg[dest], self.reg[src])
            if value is not None:
                self.reg[dest] = value
        elif op < 0x40 and op & 7 == 5:  # ALU AX, imm16
            value = self.alu(op >> 3, self.reg[0], self.word())
            if value is not None:
                self.reg[0] = value
        elif op in (0x81, 0x83):
            kind, rm = self.register_operand()
            imm = self.word() if op == 0x81 else (self.byte() ^ 0x80) - 0x80 & 0xFFFF
            value = self.alu(kind, self.reg[rm], imm)
            if value is not None:
                self.reg[rm] = value
        elif op == 0xA9:
            self.set_result(self.reg[0] & self.word())
        elif op == 0x85:
            r, rm = self.register_operand()
            self.set_result(self.reg[r] & self.reg[rm])
        elif 0x70 <= op <= 0x7F or op == 0xEB:
            offset = (self.byte() ^ 0x80) - 0x80
            if op == 0xEB or self.condition(op & 0x0F):
                self.ip = (self.ip + offset) & 0xFFFF
        elif op in (0xFA, 0xFB, 0xFC, 0xFD):  # CLI STI CLD STD
            bit = 0x0200 if op < 0xFC else 0x0400
            self.flags = self.flags | bit if op & 1 else self.flags & ~bit & 0xFFFF
        elif op == 0xCD:
            number = self.byte()
            if number != 0x21:
                raise Stop(f"INT {number:02X}h: not in the emulator")
            self.int21()
        else:
            self.ip = at
            raise Stop(f"opcode {op:02X}h at {at:04X}: not in the emulator")


def run(image, flags, popf):
    cpu = Cpu(image, flags, popf)
    for _ in range(1000):
        try:
            cpu.step()
        except Stop as why:
            return cpu, str(why)
        if cpu.exit_code is not None:
            return cpu, "exit"
    return cpu, "no end after 1000 instructions"


def main():
    with open(sys.argv[1], "rb") as f:
        image = f.read()
    failed = 0
    for name, flags, popf, runs in ROWS:
        cpu, end = run(image, flags, popf)
        problems = []
        if runs:
            if not end.startswith("386 instruction"):
                problems.append(f"the check did not reach the 386 code: {end}")
            if cpu.dos_calls:
                problems.append(f"{cpu.dos_calls} DOS calls before the 386 code")
            # The system flags (trap, interrupts, privilege level, nested task) as they were;
            # the arithmetic ones are the check's own, and the start clears the direction.
            if cpu.flags & SYSTEM_FLAGS != flags & SYSTEM_FLAGS:
                problems.append(f"flags {cpu.flags:04X} left, not {flags:04X}")
            if cpu.reg[4] != 0xFFFE:
                problems.append(f"stack pointer {cpu.reg[4]:04X} left, not FFFE")
        else:
            if end != "exit":
                problems.append(f"no exit: {end}")
            if cpu.written != TOO_OLD:
                problems.append(f"wrote {cpu.written!r}, not {TOO_OLD!r}")
            if cpu.exit_code != 1:
                problems.append(f"errorlevel {cpu.exit_code}, not 1")
        if problems:
            failed += 1
            print(f"FAIL {name}: " + "; ".join(problems))
        else:
            print(f"ok {name}: {end}")
    print(f"processor check: {len(ROWS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
