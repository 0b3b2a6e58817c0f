/* A small HTTP/1.0 load client: CONCURRENCY threads send TOTAL requests between them, each
 * on a new connection as a client of the service makes it, and the requests per second are
 * printed. PATH may hold one %d, replaced by the request's number modulo 100.
 * Usage: http_load PORT CONCURRENCY TOTAL PATH   (the server is 127.0.0.1) */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

static int port, total;
static const char* path;
static int next_request, failures;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static int one_request(int number) {
  char target[512], request[700], reply[4096];
  snprintf(target, sizeof target, path, number % 100);
  int length = snprintf(request, sizeof request, "GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", target);
  struct sockaddr_in address;
  memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons((unsigned short)port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int handle = socket(AF_INET, SOCK_STREAM, 0);
  if (handle < 0 || connect(handle, (struct sockaddr*)&address, sizeof address) != 0) {
    if (handle >= 0) close(handle);
    return 0;
  }
  int ok = write(handle, request, (size_t)length) == length;
  size_t got = 0;
  ssize_t n;
  while ((n = read(handle, reply + got, sizeof reply - 1 - got)) > 0) {
    got += (size_t)n;
    if (got == sizeof reply - 1) got = 0; /* only the status line matters */
  }
  close(handle);
  reply[got] = '\0';
  return ok && strncmp(reply, "HTTP/1.", 7) == 0 && reply[9] == '2';
}

static void* worker(void* unused) {
  (void)unused;
  for (;;) {
    pthread_mutex_lock(&lock);
    int number = next_request < total ? next_request++ : -1;
    pthread_mutex_unlock(&lock);
    if (number < 0) return NULL;
    if (!one_request(number)) {
      pthread_mutex_lock(&lock);
      failures++;
      pthread_mutex_unlock(&lock);
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 5) return 64;
  port = atoi(argv[1]);
  int concurrency = atoi(argv[2]);
  total = atoi(argv[3]);
  path = argv[4];
  if (concurrency < 1 || concurrency > 1000 || total < 1) return 64;
  pthread_t threads[1000];
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (int i = 0; i < concurrency; i++) pthread_create(&threads[i], NULL, worker, NULL);
  for (int i = 0; i < concurrency; i++) pthread_join(threads[i], NULL);
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds = (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
  printf("%.1f %d\n", total / seconds, failures);
  return failures == 0 ? 0 : 1;
}
