/* The floor: the least a program can do to GET a URL "http://host[:port]/path" and print
 * the body. Name lookup, one connection, HTTP/1.0, no checks beyond what it needs. */
#include <netdb.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

/* Cuts the URL into host, port and path, sends one request and prints what follows the blank line
   of the reply. It exits with 64 for an unusable argument and 2 when the exchange fails. */
int main(int argc, char** argv) {
  if (argc != 2 || strncmp(argv[1], "http://", 7) != 0) return 64;
  char host[256] = "", port[8] = "80";
  const char* authority = argv[1] + 7;
  const char* path = strchr(authority, '/');
  if (path == NULL) path = "/";
  /* For "host:8080/x" this stops at the colon and gives 4; without colon or slash it spans the
     rest. */
  size_t hostLength = strcspn(authority, ":/");
  if (hostLength >= sizeof host) return 64;
  /* The array starts zero-filled, so a shorter name stays terminated. */
  memcpy(host, authority, hostLength);
  if (authority[hostLength] == ':') {
    size_t portLength = strcspn(authority + hostLength + 1, "/");
    if (portLength >= sizeof port) return 64;
    memcpy(port, authority + hostLength + 1, portLength);
    port[portLength] = '\0';
  }
  struct addrinfo hints, *found;
  memset(&hints, 0, sizeof hints);
  hints.ai_socktype = SOCK_STREAM;
  if (getaddrinfo(host, port, &hints, &found) != 0) return 2;
  int handle = socket(found->ai_family, SOCK_STREAM, 0);
  if (connect(handle, found->ai_addr, found->ai_addrlen) != 0) return 2;
  freeaddrinfo(found);
  char buffer[65536];
  int length = snprintf(buffer, sizeof buffer, "GET %s HTTP/1.0\r\nHost: %s\r\n\r\n", path, host);
  if (send(handle, buffer, (size_t)length, 0) != length) return 2;
  size_t used = 0;
  ssize_t got;
  /* An HTTP/1.0 reply ends when the server closes the connection. One byte stays free for the
     terminator strstr needs. */
  while (used < sizeof buffer - 1 && (got = recv(handle, buffer + used, sizeof buffer - 1 - used, 0)) > 0)
    used += (size_t)got;
  close(handle);
  buffer[used] = '\0';
  const char* body = strstr(buffer, "\r\n\r\n");
  if (body == NULL) return 2;
  fputs(body + 4, stdout);
  return 0;
}
