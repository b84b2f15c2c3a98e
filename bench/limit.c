/* limit BYTES ZONE NAME1 NAME2: the least that a sound run of duochk needs on Linux x86-64,
 * with no C library, whatever its lines look like:
 *   stat, stat     the two names
 *   open, read     the zone file ZONE, read once, right after the room for the output; none
 *                  when ZONE is "-" (a zone given as a rule, such as TZ=UTC0)
 *   write          BYTES bytes at once: each name read once, into the output, and the rest
 *                  of it as it is
 *   exit_group
 * It writes none of duochk's lines, so no change to them or to the time rules touches it: the
 * benchmark gives it the count of bytes that duochk writes for the same names. It answers 0,
 * or 2 when a call fails or BYTES is more than its memory holds. */

enum { SysRead = 0, SysWrite = 1, SysOpen = 2, SysStat = 4, SysExitGroup = 231 };
enum { OpenReadOnly = 0 };

static long sys3(long n, long a, long b, long c) {
  long r;
  __asm__ volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
  return r;
}

/* All the memory the run writes, in .bss: the output (at most 1 MiB), then the zone file (at
 * most 64 KiB, as duochk takes). A page costs a fault only when it is written, so a run whose
 * output and zone file share a page costs one fault for both, the least that holding them
 * can cost. */
enum { MostOutput = 1 << 20, MostZone = 1 << 16 };
static char memory[MostOutput + MostZone] __attribute__((aligned(4096)));

__attribute__((noreturn)) static void quit(long code) {
  for (;;) {
    sys3(SysExitGroup, code, 0, 0);
  }
}

/* Copies the string from into to, at most room bytes; returns the bytes copied. */
static unsigned long copy(char *to, const char *from, unsigned long room) {
  unsigned long n = 0;
  while (n < room && from[n] != '\0') {
    to[n] = from[n];
    n++;
  }
  return n;
}

__attribute__((used, noreturn)) static void start(long *stack) {
  const long argc = stack[0];
  char **argv = (char **)(stack + 1);
  if (argc != 5) {
    quit(2);
  }
  unsigned long bytes = 0;
  for (const char *p = argv[1]; *p >= '0' && *p <= '9'; p++) {
    bytes = bytes * 10 + (unsigned long)(*p - '0');
  }
  if (bytes > MostOutput) {
    quit(2);
  }
  long status[18]; /* the kernel's stat record: 144 bytes */
  if (sys3(SysStat, (long)argv[3], (long)status, 0) != 0 ||
      sys3(SysStat, (long)argv[4], (long)status, 0) != 0) {
    quit(2);
  }
  if (!(argv[2][0] == '-' && argv[2][1] == '\0')) {
    const long fd = sys3(SysOpen, (long)argv[2], OpenReadOnly, 0);
    if (fd < 0 || sys3(SysRead, fd, (long)(memory + bytes), MostZone) <= 0) {
      quit(2);
    }
  }
  unsigned long n = copy(memory, argv[3], bytes);
  n += copy(memory + n, argv[4], bytes - n);
  if (sys3(SysWrite, 1, (long)memory, (long)bytes) != (long)bytes) {
    quit(2);
  }
  quit(0);
}

/* The entry: the stack holds argc, then argv; the call wants it 16-byte aligned. */
__asm__(".text\n"
        ".global _start\n"
        "_start:\n"
        "  mov %rsp, %rdi\n"
        "  and $-16, %rsp\n"
        "  call start\n");
