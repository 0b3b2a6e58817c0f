// Joins the two families' results of a request into what one result shows.
#include "request/both_families.h"

#include <utility>

#include "resources/texts.h"

namespace tolvane::request {

namespace {

// Errors are worse than failure statuses: nothing was learnt from them.
int Severity(RequestOutcome outcome) {
  switch (outcome) {
    case RequestOutcome::Success:
      return 0;
    case RequestOutcome::Failure:
      return 1;
    case RequestOutcome::Error:
      return 2;
  }
  // Reached only by a value outside the enumeration, which then ranks as an error.
  return 2;
}

AnsiString Labelled(AddressFamily family, const AnsiString& text) {
  return FamilyName(family) + AnsiString(texts::kFamilyLabelEnd) + text;
}

// A reply's own line end would stand in the middle of the joined line.
AnsiString WithoutLineEnd(AnsiString text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

AnsiString BothLabelled(const AnsiString& ipv4, const AnsiString& ipv6) {
  return Labelled(AddressFamily::IPv4, ipv4) + texts::kFamilySeparator +
         Labelled(AddressFamily::IPv6, ipv6);
}

}  // namespace

const char* FamilyName(AddressFamily family) {
  return family == AddressFamily::IPv6 ? texts::kIPv6 : texts::kIPv4;
}

RequestResult BothFamilies::Join(RequestResult ipv4, RequestResult ipv6) {
  // The comparison is strict, so a tie goes to IPv4: 404 over IPv4 and 500 over IPv6 join to 404.
  const bool ipv6Worse = Severity(ipv6.outcome) > Severity(ipv4.outcome);
  const RequestResult& worse = ipv6Worse ? ipv6 : ipv4;
  RequestResult joined;
  joined.outcome = worse.outcome;
  joined.statusCode = worse.statusCode;
  joined.status = BothLabelled(WithoutLineEnd(ipv4.status), WithoutLineEnd(ipv6.status));
  // An address that is present but empty counts as a change: a failed get clears its family's half
  // this way. A set or an error carries none, so with none on either side joined.address stays
  // unset and the box is left alone.
  if (ipv4.address || ipv6.address) {
    if (ipv4.address) ipv4Address_ = *ipv4.address;
    if (ipv6.address) ipv6Address_ = *ipv6.address;
    joined.address = BothLabelled(ipv4Address_, ipv6Address_);
  }
  // The pairs hold pointers, so both results are read in place, and IPv4's cause comes first.
  for (const auto& [family, result] :
       {std::pair{AddressFamily::IPv4, &ipv4}, std::pair{AddressFamily::IPv6, &ipv6}}) {
    if (result->cause.empty()) continue;
    if (!joined.cause.empty()) joined.cause += "; ";
    joined.cause += Labelled(family, result->cause);
  }
  // The moves come last because worse refers to one of these parameters and the loop above still
  // reads their causes.
  joined.families = {{AddressFamily::IPv4, std::move(ipv4)},
                     {AddressFamily::IPv6, std::move(ipv6)}};
  return joined;
}

const AnsiString& BothFamilies::Address(AddressFamily family) const {
  // Any value other than IPv6, Both included, gets the IPv4 address.
  return family == AddressFamily::IPv6 ? ipv6Address_ : ipv4Address_;
}

AnsiString FailureText(const RequestResult& result) {
  // Without families the result came from a single exchange, and its status is already the whole
  // text.
  if (result.families.empty()) return result.status;
  AnsiString text;
  for (const FamilyResult& each : result.families) {
    // A family that succeeded is left out, so a failure over IPv6 alone gives one labelled status
    // without a separator; if both succeeded, the text is empty.
    if (each.result.Succeeded()) continue;
    if (!text.empty()) text += texts::kFamilySeparator;
    text += Labelled(each.family, each.result.status);
  }
  return text;
}

}  // namespace tolvane::request
