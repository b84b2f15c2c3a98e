/* limit NAME1 NAME2 [/OPTIONS]: the least that a sound run of duochk needs on Linux x86_64,
 * with no C library. It makes the system calls such a run cannot do without and writes the
 * same bytes as duochk:
 *   stat, stat                     the two names
 *   open, fstat, read, mmap        the zone file, found as the C library finds it, opened
 *                                  once, its headers checked against its size (one small
 *                                  read, and the second header in the mapping) and its data
 *                                  mapped as the C library maps it; none for a zone given
 *                                  as a rule (TZ=UTC0)
 *   ioctl                          only when a name holds a byte that a terminal could act
 *                                  on, to learn whether standard output is one
 *   writev                         the two lines and the return code, once
 *   exit_group
 * Each name is read once, eight bytes at a time where they are printable ASCII.
 *
 * It is a yardstick for the benchmark's own inputs, not a second program: a zone rule with
 * daylight saving time, a time past the end of the zone's table, a zone file outside the
 * first zone folder, a name for a terminal or an output that takes the lines in pieces make
 * it stop with status 3 and a word on standard error, so that the benchmark sees it at once.
 *
 * Built with -DLIMIT_REOPEN it also does what a check before the C library's own reading
 * would cost (duochk reads the zone file once, itself): the zone file is opened, read and
 * closed for the check, then opened, measured, mapped and closed again as the C library
 * does. With -DLIMIT_LIBC_CALLS it also makes the call that duochk's platform layer makes
 * and a sound run does not need: the SIGPIPE disposition, set before the write so that a
 * reader that has gone leaves the exit code as the answer (duochk also closes the zone file,
 * which the limit leaves open). */

typedef unsigned long u64;
typedef long i64;
typedef unsigned int u32;
typedef int i32;
typedef unsigned char u8;

/* The x86_64 system call numbers used here. */
enum {
  SysRead = 0,
  SysWrite = 1,
  SysOpen = 2,
  SysClose = 3,
  SysStat = 4,
  SysFstat = 5,
  SysMmap = 9,
  SysRtSigaction = 13,
  SysIoctl = 16,
  SysWritev = 20,
  SysExitGroup = 231,
};

enum { OpenReadOnly = 0, OpenNonBlock = 04000, OpenLargeFile = 0100000, OpenCloseOnExec = 02000000 };
enum { ProtRead = 1, MapShared = 1 };
enum { TermGet = 0x5401 };
enum { SigPipe = 13 };
enum { ErrNoEnt = 2 };

static i64 sys1(i64 n, i64 a) {
  i64 r;
  __asm__ volatile("syscall" : "=a"(r) : "a"(n), "D"(a) : "rcx", "r11", "memory");
  return r;
}

static i64 sys2(i64 n, i64 a, i64 b) {
  i64 r;
  __asm__ volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b) : "rcx", "r11", "memory");
  return r;
}

static i64 sys3(i64 n, i64 a, i64 b, i64 c) {
  i64 r;
  __asm__ volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
  return r;
}

static i64 sys6(i64 n, i64 a, i64 b, i64 c, i64 d, i64 e, i64 f) {
  i64 r;
  register i64 r10 __asm__("r10") = d;
  register i64 r8 __asm__("r8") = e;
  register i64 r9 __asm__("r9") = f;
  __asm__ volatile("syscall"
                   : "=a"(r)
                   : "a"(n), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                   : "rcx", "r11", "memory");
  return r;
}

/* The kernel's stat record on x86_64: the fields used, at their offsets. */
struct kstat {
  u64 dev, ino, nlink;
  u32 mode, uid, gid, pad0;
  u64 rdev;
  i64 size, blksize, blocks;
  i64 atime, atime_ns, mtime, mtime_ns, ctime, ctime_ns;
  i64 unused[3];
};

struct iovec {
  const void *base;
  u64 len;
};

/* The compiler may turn a loop into a call to these; with no C library they are here. */
void *memset(void *to, int byte, u64 n);
void *memcpy(void *to, const void *from, u64 n);
u64 strlen(const char *s);

void *memset(void *to, int byte, u64 n) {
  char *p = to;
  while (n--) {
    *(volatile char *)p++ = (char)byte;
  }
  return to;
}

void *memcpy(void *to, const void *from, u64 n) {
  char *p = to;
  const char *q = from;
  while (n--) {
    *(volatile char *)p++ = *q++;
  }
  return to;
}

u64 strlen(const char *s) {
  u64 n = 0;
  while (((volatile const char *)s)[n]) {
    n++;
  }
  return n;
}

__attribute__((noreturn)) static void quit(int code) {
  for (;;) {
    sys1(SysExitGroup, code);
  }
}

static u64 length(const char *s) {
  u64 n = 0;
  while (s[n]) {
    n++;
  }
  return n;
}

/* Outside the yardstick's inputs: say which, and stop. */
__attribute__((noreturn)) static void unsupported(const char *what) {
  sys3(SysWrite, 2, (i64) "limit: not for ", 15);
  sys3(SysWrite, 2, (i64)what, (i64)length(what));
  sys3(SysWrite, 2, (i64) "\n", 1);
  quit(3);
}

static int starts(const char *s, const char *prefix) {
  while (*prefix) {
    if (*s++ != *prefix++) {
      return 0;
    }
  }
  return 1;
}

/* ---- The zone ---- */

static u32 be32(const u8 *p) {
  return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3];
}

static i64 be64(const u8 *p) {
  return (i64)((u64)be32(p) << 32 | be32(p + 4));
}

enum { HeaderSize = 44 };

/* The counts of one header, in the order the file gives them. */
struct counts {
  u64 isut, isstd, leap, time, type, chars;
};

/* Reads a header's counts; false unless it starts with the magic. */
static int header(const u8 *h, struct counts *c) {
  if (h[0] != 'T' || h[1] != 'Z' || h[2] != 'i' || h[3] != 'f') {
    return 0;
  }
  c->isut = be32(h + 20);
  c->isstd = be32(h + 24);
  c->leap = be32(h + 28);
  c->time = be32(h + 32);
  c->type = be32(h + 36);
  c->chars = be32(h + 40);
  return c->type > 0;
}

/* The bytes of the data after a header whose times take TimeBytes each. Counts are at most
 * 2^32 - 1, so the sum cannot wrap. */
static u64 data_size(const struct counts *c, u64 time_bytes) {
  return c->time * (time_bytes + 1) + c->type * 6 + c->chars + c->leap * (time_bytes + 4) +
         c->isstd + c->isut;
}

/* The zone in force: either a rule (a fixed offset) or a checked, mapped zone file. */
struct zone {
  i64 fixed_offset;
  const u8 *times;    /* transition times, big-endian, TimeBytes each */
  const u8 *indices;  /* one type index per transition */
  const u8 *types;    /* six bytes per type: offset, daylight flag, name index */
  u64 time_count, type_count, time_bytes;
  int has_rules;      /* the file's footer holds a rule for times past its table */
};

/* True when TZ is a rule rather than a zone's name: a name of letters followed by a sign
 * or a digit, or UTC or GMT alone, as the C library tells them apart. */
static int is_rule(const char *tz) {
  const char *p = tz;
  while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
    p++;
  }
  if (p == tz) {
    return 0;
  }
  if (*p == '+' || *p == '-' || (*p >= '0' && *p <= '9')) {
    return 1;
  }
  return p - tz == 3 && (starts(tz, "UTC") || starts(tz, "GMT"));
}

/* The zone file that the C library reads for TZ (null when unset), or null for a rule. */
static const char *zone_path(const char *tz, char *room, u64 room_size) {
  if (tz == 0) {
    return "/etc/localtime";
  }
  if (*tz != ':' && is_rule(tz)) {
    return 0;
  }
  if (*tz == ':') {
    tz++;
  }
  if (*tz == '/') {
    return tz;
  }
  static const char folder[] = "/usr/share/zoneinfo/";
  const u64 n = length(tz);
  if (n + sizeof folder > room_size) {
    unsupported("a zone name this long");
  }
  for (u64 i = 0; i < sizeof folder - 1; i++) {
    room[i] = folder[i];
  }
  for (u64 i = 0; i <= n; i++) {
    room[sizeof folder - 1 + i] = tz[i];
  }
  return room;
}

/* A rule with a fixed offset ("UTC0", "JST-9"); anything with daylight saving time is not
 * for the yardstick. */
static i64 rule_offset(const char *tz) {
  const char *p = tz;
  while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
    p++;
  }
  int sign = 1;
  if (*p == '+' || *p == '-') {
    sign = *p++ == '-' ? -1 : 1;
  }
  i64 hours = 0;
  while (*p >= '0' && *p <= '9') {
    hours = hours * 10 + (*p++ - '0');
  }
  if (*p != '\0' || p == tz) {
    unsupported("a zone rule other than NAME[+-]HOURS");
  }
  return -sign * hours * 3600;
}

#ifdef LIMIT_REOPEN
/* The check done apart from the C library: its own open, one read of the first header, the
 * size, and a close. The second header is then the C library's to trust. */
static void check_apart(const char *path) {
  const i64 fd = sys2(SysOpen, (i64)path, OpenReadOnly | OpenCloseOnExec);
  if (fd < 0) {
    return;
  }
  u8 h[HeaderSize];
  struct kstat st;
  sys2(SysFstat, fd, (i64)&st);
  sys3(SysRead, fd, (i64)h, HeaderSize);
  sys1(SysClose, fd);
}
#endif

static void load_zone(struct zone *z, const char *tz) {
  char room[512];
  const char *path = zone_path(tz, room, sizeof room);
  z->fixed_offset = 0;
  z->times = 0;
  if (path == 0) {
    z->fixed_offset = rule_offset(tz);
    return;
  }
#ifdef LIMIT_REOPEN
  check_apart(path);
#endif
  const i64 fd = sys2(SysOpen, (i64)path, OpenReadOnly | OpenNonBlock | OpenLargeFile | OpenCloseOnExec);
  if (fd == -ErrNoEnt && tz != 0) {
    unsupported("a zone file outside /usr/share/zoneinfo");
  }
  if (fd < 0) {
    return; /* unreadable, or no /etc/localtime: UTC */
  }
  struct kstat st;
  if (sys2(SysFstat, fd, (i64)&st) != 0) {
    return;
  }
  const u64 size = (u64)st.size;
  u8 first[HeaderSize];
  struct counts c;
#ifdef LIMIT_REOPEN
  const int got = HeaderSize; /* the check apart read it; here the mapping is trusted */
#else
  const i64 got = sys3(SysRead, fd, (i64)first, HeaderSize);
#endif
  const u8 *map = (const u8 *)sys6(SysMmap, 0, (i64)size, ProtRead, MapShared, fd, 0);
#ifdef LIMIT_REOPEN
  sys1(SysClose, fd);
  for (int i = 0; i < HeaderSize && (u64)i < size; i++) {
    first[i] = map[i];
  }
#endif
  if ((u64)map > (u64)-4096) {
    return;
  }
  if (got != HeaderSize || !header(first, &c)) {
    return; /* not a zone file: UTC */
  }
  u64 at = HeaderSize + data_size(&c, 4);
  if (at > size) {
    return;
  }
  z->time_bytes = 4;
  if (first[4] >= '2') {
    if (at + HeaderSize > size || !header(map + at, &c)) {
      return;
    }
    at += HeaderSize;
    if (at + data_size(&c, 8) > size) {
      return;
    }
    z->time_bytes = 8;
  }
  z->times = map + at;
  z->indices = z->times + c.time * z->time_bytes;
  z->types = z->indices + c.time;
  z->time_count = c.time;
  z->type_count = c.type;
  /* A footer rule matters only past the table: any comma in it means daylight saving. */
  z->has_rules = 0;
  const u8 *footer = z->types + c.type * 6 + c.chars + c.leap * (z->time_bytes + 4) + c.isstd +
                     c.isut;
  for (const u8 *p = footer; p < map + size; p++) {
    z->has_rules |= *p == ',';
  }
}

/* Seconds east of UTC at time t. */
static i64 offset_at(const struct zone *z, i64 t) {
  if (z->times == 0) {
    return z->fixed_offset;
  }
  u64 type = 0;
  if (z->time_count > 0) {
    const i64 first = z->time_bytes == 8 ? be64(z->times) : (i32)be32(z->times);
    if (t >= first) {
      u64 lo = 0, hi = z->time_count; /* the last transition at or before t is in [lo, hi) */
      while (hi - lo > 1) {
        const u64 mid = lo + (hi - lo) / 2;
        const u8 *p = z->times + mid * z->time_bytes;
        const i64 at = z->time_bytes == 8 ? be64(p) : (i32)be32(p);
        if (at <= t) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
      if (lo == z->time_count - 1 && z->has_rules) {
        unsupported("a time past the zone's table");
      }
      type = z->indices[lo];
    }
  }
  if (type >= z->type_count) {
    return 0;
  }
  return (i32)be32(z->types + type * 6);
}

/* ---- The line ---- */

struct when {
  i64 year, mon, mday, hour, min, sec, offset; /* year since 1900, mon from 0 */
};

static void break_down(i64 t, i64 offset, struct when *w) {
  const i64 local = t + offset;
  i64 days = local / 86400;
  i64 secs = local % 86400;
  if (secs < 0) {
    secs += 86400;
    days--;
  }
  w->hour = secs / 3600;
  w->min = secs / 60 % 60;
  w->sec = secs % 60;
  /* Days since 1970-01-01 to a civil date, in eras of 400 years from 0000-03-01. */
  days += 719468;
  const i64 era = (days >= 0 ? days : days - 146096) / 146097;
  const i64 doe = days - era * 146097;
  const i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const i64 mp = (5 * doy + 2) / 153;
  const i64 mon = mp < 10 ? mp + 3 : mp - 9;
  w->mday = doy - (153 * mp + 2) / 5 + 1;
  w->mon = mon - 1;
  w->year = yoe + era * 400 + (mon <= 2) - 1900;
  w->offset = offset;
}

static u64 digits(u64 v) {
  u64 n = 1;
  while (v >= 10) {
    v /= 10;
    n++;
  }
  return n;
}

/* v in decimal, right-aligned in width characters of fill. */
static char *put_number(char *o, u64 v, u64 width, char fill) {
  const u64 n = digits(v);
  for (u64 i = n; i < width; i++) {
    *o++ = fill;
  }
  char *end = o + n;
  for (char *p = end; p > o; v /= 10) {
    *--p = (char)('0' + v % 10);
  }
  return end;
}

static char *put_signed(char *o, i64 v, u64 width, char fill) {
  if (v < 0) {
    *o++ = '-';
    return put_number(o, (u64)-v, width > 1 ? width - 1 : 0, fill);
  }
  return put_number(o, (u64)v, width, fill);
}

/* "  MM-DD-YY HH:MMa\n" */
static char *put_date_time(char *o, const struct when *w) {
  i64 hour = w->hour > 12 ? w->hour - 12 : w->hour;
  if (hour == 0) {
    hour = 12;
  }
  *o++ = ' ';
  *o++ = ' ';
  o = put_signed(o, w->mon + 1, 2, '0');
  *o++ = '-';
  o = put_signed(o, w->mday, 2, '0');
  *o++ = '-';
  o = put_signed(o, w->year, 2, '0');
  *o++ = ' ';
  if (hour >= 0) {
    *o++ = ' ';
  }
  o = put_signed(o, hour, 1, ' ');
  *o++ = ':';
  o = put_signed(o, w->min, 2, '0');
  *o++ = w->hour >= 12 ? 'p' : 'a';
  *o++ = '\n';
  return o;
}

/* The bytes of the character at s: a well-formed UTF-8 sequence, or else one byte. */
static u64 char_bytes(const u8 *s) {
  const u8 lead = s[0];
  u64 tail;
  u8 low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    tail = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    tail = 2;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    tail = 3;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 1;
  }
  if (s[1] < low || s[1] > high) {
    return 1;
  }
  for (u64 i = 2; i <= tail; i++) {
    if ((s[i] & 0xC0) != 0x80) {
      return 1;
    }
  }
  return tail + 1;
}

/* True for a character a terminal might act on: C0 controls, DEL, a stray byte 0x80-0x9F,
 * C1 controls, U+061C and the U+2000 block's formatting marks (more than needed: it only
 * decides whether the terminal is asked about). */
static int may_act(const u8 *s, u64 n) {
  if (n == 1) {
    return s[0] < 0x20 || (s[0] >= 0x7F && s[0] <= 0x9F);
  }
  return (s[0] == 0xC2 && s[1] <= 0x9F) || (s[0] == 0xD8 && s[1] == 0x9C) ||
         (s[0] == 0xE2 && (s[1] == 0x80 || s[1] == 0x81));
}

/* What a byte starts: a printable ASCII character, the name's end, a two- or three-byte
 * character whose continuation bytes may be any (leads C3 to DF but D8, which can act on a
 * terminal; E1 to EF but ED, whose range is narrower; E2 acts before 80 and 81), or anything
 * else, taken slowly. */
enum { Printable, End, Lead2, Lead3, Other };
static const u8 kind[256] = {
    [0] = End,           [1 ... 0x1F] = Other, [0x20 ... 0x7E] = Printable,
    [0x7F ... 0xC2] = Other, [0xC3 ... 0xD7] = Lead2, [0xD8] = Other,
    [0xD9 ... 0xDF] = Lead2, [0xE0] = Other, [0xE1 ... 0xEC] = Lead3, [0xED] = Other,
    [0xEE ... 0xEF] = Lead3, [0xF0 ... 0xFF] = Other,
};

/* Each byte upper-cased, a to z only. */
static const u8 upper[256] = {
#define ROW(b) b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7
#define ROWS(b) ROW(b), ROW(b + 8), ROW(b + 16), ROW(b + 24)
    ROWS(0), ROWS(32), ROW(64), ROW(72), ROW(80), ROW(88),
    96, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 123, 124, 125, 126, 127,
    ROWS(128), ROWS(160), ROWS(192), ROWS(224),
#undef ROWS
#undef ROW
};

static const u64 Ones = 0x0101010101010101ul;
static const u64 Highs = 0x8080808080808080ul;

/* Copies name to o upper-cased (a to z only), in one pass; gives its bytes, and its
 * characters in *chars. *odd is set when a character may act on a terminal. Eight bytes at
 * a time from aligned words (which never reach into a page that is not there) while they are
 * printable ASCII, else one character at a time. */
static u64 upper_copy(const char *name, char *o, u64 *chars, int *odd) {
  const u8 *s = (const u8 *)name;
  const u8 *start = s;
  u64 extra = 0; /* bytes past the first of each multi-byte character */
  int acts = 0;
  for (;;) {
    if (((u64)s & 7) == 0) {
      u64 w;
      __builtin_memcpy(&w, s, 8);
      const u64 not_printable = (~(w + Ones * (0x80 - 0x20)) | (w + Ones) | w) & Highs;
      if (not_printable == 0) {
        const u64 lower = ((w + Ones * (0x80 - 'a')) ^ (w + Ones * (0x80 - 'z' - 1))) & Highs;
        w ^= lower >> 2;
        __builtin_memcpy(o, &w, 8);
        o += 8;
        s += 8;
        continue;
      }
    }
    const u8 c = *s;
    const u8 k = kind[c];
    if (k == Printable) {
      *o++ = (char)upper[c];
      s++;
      continue;
    }
    if (k == End) {
      break;
    }
    const u8 next = s[1];
    if (k == Lead2 && (next & 0xC0) == 0x80) {
      /* Two bytes, the commonest outside ASCII, copied from the registers they were read
       * into. */
      o[0] = (char)c;
      o[1] = (char)next;
      o += 2;
      s += 2;
      extra += 1;
      continue;
    }
    const u8 third = next == 0 ? 0 : s[2];
    if (k == Lead3 && (next & 0xC0) == 0x80 && (third & 0xC0) == 0x80 &&
        (c != 0xE2 || next > 0x81)) {
      o[0] = (char)c;
      o[1] = (char)next;
      o[2] = (char)third;
      o += 3;
      s += 3;
      extra += 2;
      continue;
    }
    const u64 n = char_bytes(s);
    acts |= may_act(s, n);
    for (u64 i = 0; i < n; i++) {
      *o++ = (char)s[i];
    }
    s += n;
    extra += n - 1;
  }
  *odd |= acts;
  *chars = (u64)(s - start) - extra;
  return (u64)(s - start);
}

/* Room for two names of the longest word the kernel passes (128 KiB with its end), the
 * padding to the longer and the facts: pages are touched only as far as the lines reach. */
enum { WordMax = 128 * 1024 };
static char out_block[4 * WordMax + 1024];

static const char not_found[] = "         File not found.\n";

/* The rest of a line after its name: blanks to the common width, then the facts. */
static char *put_rest(char *o, u64 pad, int found, i64 size, u64 size_width, const struct when *w) {
  for (u64 i = 0; i < pad; i++) {
    *o++ = ' ';
  }
  if (!found) {
    for (u64 i = 0; i < sizeof not_found - 1; i++) {
      *o++ = not_found[i];
    }
    return o;
  }
  o = put_number(o, (u64)size, size_width, ' ');
  return put_date_time(o, w);
}

static int has(const char *letters, char lower) {
  for (int i = 0; i < 4 && letters[i]; i++) {
    if (letters[i] == lower || letters[i] == lower - 32) {
      return 1;
    }
  }
  return 0;
}

__attribute__((used)) static void limit_main(i64 *stack) {
  const i64 argc = stack[0];
  char **argv = (char **)(stack + 1);
  char **envp = argv + argc + 1;
  if (argc < 3) {
    unsupported("fewer than two names");
  }
  const char *tz = 0;
  for (char **e = envp; *e; e++) {
    if (starts(*e, "TZ=")) {
      tz = *e + 3;
    }
  }
  int dt = 1, tm = 1, sz = 1, quiet = 0;
  if (argc >= 4 && argv[3][0] == '/') {
    dt = has(argv[3] + 1, 'd');
    tm = has(argv[3] + 1, 't');
    sz = has(argv[3] + 1, 's');
    quiet = has(argv[3] + 1, 'q');
    if (!dt && !tm && !sz) {
      dt = tm = sz = 1;
    }
  }
#ifdef LIMIT_LIBC_CALLS
  {
    u64 act[4] = {1 /* ignore */, 0, 0, 0};
    sys6(SysRtSigaction, SigPipe, (i64)act, 0, 8, 0, 0);
  }
#endif

  struct kstat st[2];
  int found[2];
  struct when w[2];
  struct zone z = {0};
  int zone_loaded = 0;
  for (int i = 0; i < 2; i++) {
    found[i] = sys2(SysStat, (i64)argv[1 + i], (i64)&st[i]) == 0;
    if (found[i]) {
      if (!zone_loaded) {
        load_zone(&z, tz);
        zone_loaded = 1;
      }
      break_down(st[i].mtime, offset_at(&z, st[i].mtime), &w[i]);
    }
  }

  int code = !(found[0] && found[1]);
  if (!code && dt && (w[0].year != w[1].year || w[0].mon != w[1].mon || w[0].mday != w[1].mday)) {
    code = 1;
  }
  if (!code && tm &&
      (w[0].hour != w[1].hour || w[0].min != w[1].min || w[0].sec != w[1].sec ||
       w[0].offset != w[1].offset)) {
    code = 1;
  }
  if (!code && sz && st[0].size != st[1].size) {
    code = 1;
  }
  if (quiet) {
    quit(code);
  }

  /* Both names first, each in one pass, into one block; the padding and the facts after
   * them, then everything in one writev. */
  u64 size_width = 11;
  for (int i = 0; i < 2; i++) {
    if (found[i] && digits((u64)st[i].size) + 1 > size_width) {
      size_width = digits((u64)st[i].size) + 1;
    }
  }
  char *names = out_block;
  u64 bytes[2], chars[2];
  int odd = 0;
  bytes[0] = upper_copy(argv[1], names, &chars[0], &odd);
  bytes[1] = upper_copy(argv[2], names + bytes[0] + 8, &chars[1], &odd);
  if (odd) {
    u8 modes[64];
    if (sys3(SysIoctl, 1, TermGet, (i64)modes) == 0) {
      unsupported("names shown on a terminal");
    }
  }
  const u64 width = (chars[0] > chars[1] ? chars[0] : chars[1]) + 1;
  char *tail = names + bytes[0] + 8 + bytes[1] + 8;
  char *mid = put_rest(tail, width - chars[0], found[0], st[0].size, size_width, &w[0]);
  char *end = put_rest(mid, width - chars[1], found[1], st[1].size, size_width, &w[1]);
  static const char rc[] = "Return Code: ";
  for (u64 i = 0; i < sizeof rc - 1; i++) {
    *end++ = rc[i];
  }
  *end++ = (char)('0' + code);
  *end++ = '\n';
  const struct iovec out[4] = {
      {names, bytes[0]},
      {tail, (u64)(mid - tail)},
      {names + bytes[0] + 8, bytes[1]},
      {mid, (u64)(end - mid)},
  };
  const u64 total = bytes[0] + bytes[1] + (u64)(end - tail);
  if ((u64)sys3(SysWritev, 1, (i64)out, 4) != total) {
    unsupported("an output that takes the lines in pieces");
  }
  quit(code);
}

__asm__(".text\n"
        ".globl _start\n"
        "_start:\n"
        "  xor %ebp, %ebp\n"
        "  mov %rsp, %rdi\n"
        "  and $-16, %rsp\n"
        "  call limit_main\n"
        "  hlt\n");
