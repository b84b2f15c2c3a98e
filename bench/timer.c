/* timer ROUNDS CMD [:: CMD]...: starts each command once per round, in an order shuffled anew
 * every round, all on one CPU, and prints a line "# CPU N" (or "# CPU -", not pinned), then
 * one line per command:
 *   median-us minimum-us faults-per-run
 * A command is [NAME=VALUE...] PROGRAM [ARG...]: the words before the program (an absolute
 * path) are its whole environment. Its standard input, output and error are /dev/null.
 *
 * Each run is a vfork and an execve from this small process, so that starting a child costs
 * no copy of a large parent's page tables: the clock runs from just before the vfork to the
 * reaping of the child, and holds the exec, the run and the exit. Page faults are the
 * child's own (wait4), the exec's included: a program that only exits shows what that is.
 *
 * The CPU is DUOCHK_BENCH_CPU, or else the last one this process may use. One round goes
 * untimed first. With DUOCHK_TIMER_SAMPLES=FILE every round's times are written there, a line
 * a round, so that ratios can be taken round by round. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MostCommands = 256 };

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
  int e = 0;
  while (e < count && words[e][0] != '/' && strchr(words[e], '=') != NULL) {
    e++;
  }
  if (count - e < 1) {
    fprintf(stderr, "timer: a command with no program\n");
    exit(2);
  }
  struct command c = {calloc((size_t)(count - e) + 1, sizeof(char *)),
                      calloc((size_t)e + 1, sizeof(char *))};
  if (c.argv == NULL || c.envp == NULL) {
    perror("timer");
    exit(2);
  }
  memcpy(c.envp, words, (size_t)e * sizeof(char *));
  memcpy(c.argv, words + e, (size_t)(count - e) * sizeof(char *));
  return c;
}

/* Pins this process, and so every child, to one CPU; returns it, or -1. */
static int pin(void) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    return -1;
  }
  int cpu = -1;
  const char *chosen = getenv("DUOCHK_BENCH_CPU");
  if (chosen != NULL && *chosen != '\0') {
    cpu = atoi(chosen);
  } else {
    for (int k = 0; k < CPU_SETSIZE; k++) {
      if (CPU_ISSET(k, &allowed)) {
        cpu = k;
      }
    }
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return cpu >= 0 && sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

/* One run of c: its wall time in microseconds; its page faults added to *faults. */
static double run(const struct command *c, double *faults) {
  const double start = now_us();
  const pid_t child = vfork();
  if (child == 0) {
    execve(c->argv[0], c->argv, c->envp);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (child < 0 || wait4(child, &status, 0, &usage) != child) {
    perror("timer: vfork");
    exit(2);
  }
  const double took = now_us() - start;
  if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) > 1)) {
    fprintf(stderr, "timer: %s ended with status %d\n", c->argv[0], status);
    exit(2);
  }
  *faults += (double)(usage.ru_minflt + usage.ru_majflt);
  return took;
}

int main(int argc, char **argv) {
  const int rounds = argc >= 3 ? atoi(argv[1]) : 0;
  if (rounds < 1) {
    fprintf(stderr, "usage: timer ROUNDS CMD [:: CMD]...\n");
    return 2;
  }
  struct command cmds[MostCommands];
  int count = 0;
  for (int i = 2, from = 2; i <= argc; i++) {
    if (i == argc || strcmp(argv[i], "::") == 0) {
      if (count == MostCommands) {
        fprintf(stderr, "timer: at most %d commands\n", MostCommands);
        return 2;
      }
      cmds[count++] = split(argv + from, i - from);
      from = i + 1;
    }
  }
  /* The figures go to the standard output as it is; the children get /dev/null on all
   * three, inherited with no work in the child. */
  FILE *out = fdopen(fcntl(1, F_DUPFD_CLOEXEC, 3), "w");
  const int null = open("/dev/null", O_RDWR);
  if (out == NULL || null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0) {
    perror("timer");
    return 2;
  }
  const int err = fcntl(2, F_DUPFD_CLOEXEC, 3);
  dup2(null, 2);
  close(null);
  stderr = fdopen(err, "w");
  setvbuf(stderr, NULL, _IONBF, 0);
  fprintf(out, "# CPU ");
  const int cpu = pin();
  fprintf(out, cpu >= 0 ? "%d\n" : "-\n", cpu);

  double *times = calloc((size_t)rounds * (size_t)count, sizeof *times);
  if (times == NULL) {
    perror("timer");
    return 2;
  }
  double faults[MostCommands] = {0};
  double ignored = 0;
  for (int c = 0; c < count; c++) {
    run(&cmds[c], &ignored);
  }
  /* A new order every round, so that no command always follows the same one; the same seed
   * every time, so that runs compare. */
  int order[MostCommands];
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
      times[order[k] * rounds + r] = run(&cmds[order[k]], &faults[order[k]]);
    }
  }
  const char *samples = getenv("DUOCHK_TIMER_SAMPLES");
  if (samples != NULL) {
    FILE *f = fopen(samples, "w");
    if (f == NULL) {
      perror(samples);
      return 2;
    }
    for (int r = 0; r < rounds; r++) {
      for (int c = 0; c < count; c++) {
        fprintf(f, c + 1 < count ? "%.2f " : "%.2f\n", times[c * rounds + r]);
      }
    }
    fclose(f);
  }
  for (int c = 0; c < count; c++) {
    double *t = times + c * rounds;
    qsort(t, (size_t)rounds, sizeof *t, compare);
    const double median = rounds % 2 ? t[rounds / 2] : (t[rounds / 2 - 1] + t[rounds / 2]) / 2;
    fprintf(out, "%.1f %.1f %.2f\n", median, t[0], faults[c] / rounds);
  }
  return fclose(out) == 0 ? 0 : 2;
}
