/* timer ROUNDS CMD :: CMD ...: starts each command once per round, in an order shuffled anew
 * each round, and prints one line per command:
 *   median-us minimum-us faults-per-run
 * A command is [NAME=VALUE...] PROGRAM [ARG...]: the words before the program (an absolute
 * path) are its whole environment. Standard input and output are /dev/null, standard error
 * too. Each child is forked and waits; the clock starts just before it is let go to exec and
 * stops when it has been reaped, so the fork is not in the figure, the exec and the exit are.
 * Page faults are the kernel's software counter for the child from its exec on (what
 * `perf stat -e page-faults` counts); where perf events are not allowed, the child's own
 * count at exit less its count just before the exec, which also holds the faults the exec
 * takes for the child (its arguments' pages); DUOCHK_BENCH_NO_PERF asks for that count.
 *
 * With DUOCHK_TIMER_SAMPLES=FILE it also writes every round's times there, a line a round.
 *
 * timer --peak CMD: runs the command once under ptrace and prints the peak resident set of
 * the program itself in KiB (VmHWM at its exit), which wait4's figure is not: that one also
 * holds the parent's pages that the child had before its exec. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/perf_event.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct command {
  char **argv;
  char **envp;
};

static double now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int compare(const void *a, const void *b) {
  const double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

/* Splits words[0..count) into the environment entries that lead and the program's words. */
static struct command split(char **words, int count) {
  struct command c;
  int e = 0;
  while (e < count && words[e][0] != '/' && strchr(words[e], '=') != NULL) {
    e++;
  }
  c.envp = calloc((size_t)e + 1, sizeof *c.envp);
  memcpy(c.envp, words, (size_t)e * sizeof *c.envp);
  c.argv = calloc((size_t)(count - e) + 1, sizeof *c.argv);
  memcpy(c.argv, words + e, (size_t)(count - e) * sizeof *c.argv);
  if (count - e < 1) {
    fprintf(stderr, "timer: a command with no program\n");
    exit(2);
  }
  return c;
}

static int fault_counter(pid_t child) {
  struct perf_event_attr a;
  memset(&a, 0, sizeof a);
  a.type = PERF_TYPE_SOFTWARE;
  a.size = sizeof a;
  a.config = PERF_COUNT_SW_PAGE_FAULTS;
  a.disabled = 1;
  a.enable_on_exec = 1;
  return (int)syscall(SYS_perf_event_open, &a, child, -1, -1, PERF_FLAG_FD_CLOEXEC);
}

static long child_faults_now(void) {
  struct rusage r;
  getrusage(RUSAGE_SELF, &r);
  return r.ru_minflt + r.ru_majflt;
}

static void to_null(void) {
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  if (null > 2) {
    close(null);
  }
}

static int peak(struct command c) {
  const pid_t child = fork();
  if (child == 0) {
    to_null();
    ptrace(PTRACE_TRACEME, 0, NULL, NULL);
    execve(c.argv[0], c.argv, c.envp);
    _exit(127);
  }
  int status;
  waitpid(child, &status, 0); /* stopped at its exec */
  if (!WIFSTOPPED(status)) {
    fprintf(stderr, "timer: %s did not start\n", c.argv[0]);
    return 2;
  }
  ptrace(PTRACE_SETOPTIONS, child, NULL, (void *)(long)PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, child, NULL, NULL);
  long kb = -1;
  for (;;) {
    waitpid(child, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      break;
    }
    if (WIFSTOPPED(status) && status >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8)) {
      char path[64], line[256];
      snprintf(path, sizeof path, "/proc/%d/status", (int)child);
      FILE *f = fopen(path, "r");
      while (f != NULL && fgets(line, sizeof line, f) != NULL) {
        sscanf(line, "VmHWM: %ld", &kb);
      }
      if (f != NULL) {
        fclose(f);
      }
    }
    const int pass = WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP ? WSTOPSIG(status) : 0;
    ptrace(PTRACE_CONT, child, NULL, (void *)(long)pass);
  }
  if (kb < 0) {
    fprintf(stderr, "timer: no peak for %s\n", c.argv[0]);
    return 2;
  }
  printf("%ld\n", kb);
  return 0;
}

int main(int argc, char **argv) {
  if (argc >= 3 && strcmp(argv[1], "--peak") == 0) {
    return peak(split(argv + 2, argc - 2));
  }
  if (argc < 3) {
    fprintf(stderr, "usage: timer ROUNDS CMD [:: CMD]... | timer --peak CMD\n");
    return 2;
  }
  const int rounds = atoi(argv[1]);
  if (rounds < 1) {
    fprintf(stderr, "timer: rounds must be at least 1\n");
    return 2;
  }
  struct command cmds[256];
  int count = 0;
  int from = 2;
  for (int i = 2; i <= argc; i++) {
    if (i == argc || strcmp(argv[i], "::") == 0) {
      if (count == 256) {
        fprintf(stderr, "timer: at most 256 commands\n");
        return 2;
      }
      cmds[count++] = split(argv + from, i - from);
      from = i + 1;
    }
  }
  double *times = calloc((size_t)rounds * count, sizeof *times);
  double *faults = calloc((size_t)count, sizeof *faults);
  /* DUOCHK_BENCH_NO_PERF shows what a machine without perf events gets. */
  int perf = getenv("DUOCHK_BENCH_NO_PERF") == NULL;
  if (!perf) {
    fprintf(stderr, "timer: no perf events here (DUOCHK_BENCH_NO_PERF); faults from getrusage, "
                    "exec's own included\n");
  }
  /* A new order every round, so that no command always follows the same one: a run after a
   * heavy one finds colder caches. The same seed every time, so that runs compare. */
  int order[256];
  for (int k = 0; k < count; k++) {
    order[k] = k;
  }
  uint64_t seed = 0x9E3779B97F4A7C15u;
  for (int r = 0; r < rounds; r++) {
    for (int k = count - 1; k > 0; k--) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      const int j = (int)(seed % (uint64_t)(k + 1));
      const int t = order[k];
      order[k] = order[j];
      order[j] = t;
    }
    for (int k = 0; k < count; k++) {
      const int c = order[k];
      int go[2], report[2];
      if (pipe2(go, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) {
        perror("timer: pipe");
        return 2;
      }
      const pid_t child = fork();
      if (child == 0) {
        to_null();
        char byte;
        if (read(go[0], &byte, 1) != 1) {
          _exit(126);
        }
        const long before = child_faults_now();
        if (write(report[1], &before, sizeof before) != sizeof before) {
          _exit(126);
        }
        execve(cmds[c].argv[0], cmds[c].argv, cmds[c].envp);
        _exit(127);
      }
      close(go[0]);
      close(report[1]);
      const int counter = perf ? fault_counter(child) : -1;
      if (counter < 0 && perf) {
        perf = 0;
        fprintf(stderr, "timer: no perf events here (%s); faults from getrusage, exec's own "
                        "included\n",
                strerror(errno));
      }
      const double start = now_us();
      if (write(go[1], "x", 1) != 1) {
        perror("timer: write");
        return 2;
      }
      int status;
      struct rusage usage;
      wait4(child, &status, 0, &usage);
      times[c * rounds + r] = now_us() - start;
      long before = 0;
      if (read(report[0], &before, sizeof before) != sizeof before) {
        before = 0;
      }
      close(go[1]);
      close(report[0]);
      if (WIFEXITED(status) && WEXITSTATUS(status) >= 126) {
        fprintf(stderr, "timer: %s could not run (status %d)\n", cmds[c].argv[0],
                WEXITSTATUS(status));
        return 2;
      }
      if (counter >= 0) {
        uint64_t n = 0;
        if (read(counter, &n, sizeof n) != sizeof n) {
          n = 0;
        }
        close(counter);
        faults[c] += (double)n;
      } else {
        faults[c] += (double)(usage.ru_minflt + usage.ru_majflt - before);
      }
    }
  }
  /* Every round's times, one line a round, for ratios taken round by round. */
  const char *samples = getenv("DUOCHK_TIMER_SAMPLES");
  if (samples != NULL) {
    FILE *f = fopen(samples, "w");
    if (f == NULL) {
      perror(samples);
      return 2;
    }
    for (int r = 0; r < rounds; r++) {
      for (int c = 0; c < count; c++) {
        fprintf(f, c + 1 < count ? "%.1f " : "%.1f\n", times[c * rounds + r]);
      }
    }
    fclose(f);
  }
  for (int c = 0; c < count; c++) {
    qsort(times + c * rounds, rounds, sizeof *times, compare);
    printf("%.1f %.1f %.2f\n", times[c * rounds + rounds / 2], times[c * rounds],
           faults[c] / rounds);
  }
  return 0;
}
