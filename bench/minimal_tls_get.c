/* The floor over https: the least a program can do on OpenSSL to GET a URL
 * "https://host[:port]/path" with the certificate verified as the program verifies it (the
 * system's hashed trust folder and a CA file, the host name, SNI, TLS 1.2 at least) and print the
 * body. One connection, HTTP/1.0. Usage: minimal_tls_get URL CAFILE */
#include <netdb.h>
#include <openssl/ssl.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3 || strncmp(argv[1], "https://", 8) != 0) return 64;
  char host[256] = "", port[8] = "443";
  const char* authority = argv[1] + 8;
  const char* path = strchr(authority, '/');
  if (path == NULL) path = "/";
  size_t hostLength = strcspn(authority, ":/");
  if (hostLength >= sizeof host) return 64;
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

  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, NULL);
  SSL_CTX_load_verify_dir(context, X509_get_default_cert_dir());
  if (SSL_CTX_load_verify_locations(context, argv[2], NULL) != 1) return 2;
  SSL* ssl = SSL_new(context);
  SSL_set_tlsext_host_name(ssl, host);
  SSL_set1_host(ssl, host);
  SSL_set_fd(ssl, handle);
  if (SSL_connect(ssl) != 1) return 2;

  char buffer[65536];
  int length = snprintf(buffer, sizeof buffer, "GET %s HTTP/1.0\r\nHost: %s\r\n\r\n", path, host);
  if (SSL_write(ssl, buffer, length) != length) return 2;
  size_t used = 0;
  int got;
  while (used < sizeof buffer - 1 && (got = SSL_read(ssl, buffer + used, (int)(sizeof buffer - 1 - used))) > 0)
    used += (size_t)got;
  SSL_free(ssl);
  SSL_CTX_free(context);
  close(handle);
  buffer[used] = '\0';
  const char* body = strstr(buffer, "\r\n\r\n");
  if (body == NULL) return 2;
  fputs(body + 4, stdout);
  return 0;
}
