// A request sent over IPv4 and then over IPv6, and what the window and the command line show
// of the two.
#pragma once

#include "request/request.h"

namespace tolvane::request {

// The family's name as the boxes and the command line show it: "IPv4" or "IPv6".
const char* FamilyName(AddressFamily family);

// Joins the results of one request over both families, and keeps each family's address as
// its gets left it: a family whose get came to nothing keeps the address it had, as the
// address box does with one family.
class BothFamilies {
 public:
  // The two results as one: it succeeded when both did; otherwise it came to the worse of
  // the two (an error over a failure status). The status box reads "IPv4: <status> | IPv6:
  // <status>" (each without the reply's own line end), and when either get changed its
  // family's address, the address box "IPv4: <address> | IPv6: <address>".
  RequestResult Join(RequestResult ipv4, RequestResult ipv6);

  // The family's address as its last get left it; empty before any.
  const AnsiString& Address(AddressFamily family) const;

 private:
  AnsiString ipv4Address_, ipv6Address_;
};

// What a result that did not succeed says of its failure: its status, or over both families
// the status of each family that failed, after the family's name; the tip of the warning
// icon shows it.
AnsiString FailureText(const RequestResult& result);

}  // namespace tolvane::request
