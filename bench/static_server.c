/* A loopback HTTP server for the benchmarks: answers every request with one fixed reply
 * at once, and logs each request line to stdout. Prints its port first. Runs until killed. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static const char kReply[] = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n203.0.113.7,bench\n";

int main(void) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in address;
  memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(listener, (struct sockaddr*)&address, length) != 0 || listen(listener, 64) != 0 ||
      getsockname(listener, (struct sockaddr*)&address, &length) != 0) {
    perror("static_server");
    return 1;
  }
  printf("%d\n", ntohs(address.sin_port));
  fflush(stdout);
  for (;;) {
    int client = accept(listener, NULL, NULL);
    if (client < 0) continue;
    char head[8192];
    size_t used = 0;
    while (used < sizeof head - 1) {
      ssize_t got = recv(client, head + used, sizeof head - 1 - used, 0);
      if (got <= 0) break;
      used += (size_t)got;
      head[used] = '\0';
      if (strstr(head, "\r\n\r\n") != NULL || strstr(head, "\n\n") != NULL) break;
    }
    head[used] = '\0';
    if (used > 0) {
      send(client, kReply, sizeof kReply - 1, MSG_NOSIGNAL);
      head[strcspn(head, "\r\n")] = '\0';
      printf("%s\n", head);
      fflush(stdout);
    }
    shutdown(client, SHUT_WR);
    close(client);
  }
}
