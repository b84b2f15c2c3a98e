/* DUOCHK.COM: one segment, loaded at offset 100h after the program segment prefix. The file
   holds the code and the data; the zeroed data and the heap follow it in memory. */
ENTRY(_start)
SECTIONS {
  . = 0x100;
  .text : { KEEP(*(.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : { DosZeroStart = .; *(.bss .bss.* COMMON) DosZeroEnd = .; }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.llvm_addrsig) }
}
