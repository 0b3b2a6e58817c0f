/* The CGI floor: a CGI program that only prints a constant line. */
#include <stdio.h>

int main(void) {
  fputs("Status: 200 OK\r\nContent-Type: text/plain\r\n\r\n127.0.0.1,2027-01-15T08:00:00Z\r\n", stdout);
  return 0;
}
