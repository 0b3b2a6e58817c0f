// Sends one request through TNMHTTP and turns code page 932 text into UTF-8 for the output.
#include "cli/service_client.h"

#include "text/cp932.h"

namespace tolvane::cli {

ServiceClient::ServiceClient(TMessageWait& wait, const TransportSettings& transport) : http_(wait) {
  http_.Transport = transport;
}

std::string ToUtf8(const AnsiString& text) { return rtl::Utf8FromCp932(text).value_or(text); }

}  // namespace tolvane::cli
