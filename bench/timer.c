/* timer ROUNDS CMD [ARG...] [:: CMD [ARG...]]...: starts each command once per round, in an
 * order that turns round by round so that no command always runs first, with standard input
 * and output on /dev/null, and prints for each command the median and the minimum of its
 * wall time in microseconds, measured from just before the fork to just after the wait. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int compare(const void *a, const void *b) {
  const double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: timer ROUNDS CMD [ARG...] [:: CMD [ARG...]]...\n");
    return 2;
  }
  const int rounds = atoi(argv[1]);
  char **cmds[64];
  int count = 0;
  cmds[count++] = &argv[2];
  for (int i = 2; i < argc && count < 64; i++) {
    if (strcmp(argv[i], "::") == 0) {
      argv[i] = NULL;
      cmds[count++] = &argv[i + 1];
    }
  }
  double *times = calloc((size_t)rounds * count, sizeof *times);
  const int null = open("/dev/null", O_RDWR);
  for (int r = 0; r < rounds; r++) {
    for (int k = 0; k < count; k++) {
      const int c = (r + k) % count;
      const double start = now_us();
      const pid_t child = fork();
      if (child == 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(cmds[c][0], cmds[c]);
        _exit(127);
      }
      int status;
      waitpid(child, &status, 0);
      times[c * rounds + r] = now_us() - start;
    }
  }
  for (int c = 0; c < count; c++) {
    qsort(times + c * rounds, rounds, sizeof *times, compare);
    printf("%.0f %.0f\n", times[c * rounds + rounds / 2], times[c * rounds]);
  }
  return 0;
}
