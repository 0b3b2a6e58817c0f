/* measure COMMAND…: runs the command and prints, on stderr, its wall time and CPU time in
 * microseconds and its peak resident memory in KiB: "wall_us cpu_us maxrss_kib". With
 * MEASURE_PIDFILE set, writes the command's process id there, so that it can be signalled. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long Microseconds(struct timeval t) { return t.tv_sec * 1000000LL + t.tv_usec; }

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  const char* pidFile = getenv("MEASURE_PIDFILE");
  if (pidFile != NULL) {
    FILE* file = fopen(pidFile, "w");
    if (file != NULL) {
      fprintf(file, "%d\n", (int)child);
      fclose(file);
    }
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return 70;
  clock_gettime(CLOCK_MONOTONIC, &end);
  long long wall = (end.tv_sec - start.tv_sec) * 1000000LL + (end.tv_nsec - start.tv_nsec) / 1000;
  fprintf(stderr, "%lld %lld %ld\n", wall, Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime),
          usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
