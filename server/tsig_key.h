// The key that signs the service's DNS updates, read from a key file as tsig-keygen writes it.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::server {

// A TSIG key: its name, its algorithm as DNS names it (hmac-sha256) and its secret in base64.
struct TsigKey {
  std::string name;
  std::string algorithm;
  std::string secret;
};

struct TsigKeyOutcome {
  TsigKey key;
  std::string problem;  // empty when the key was read
};

// Reads one key clause:
//   key "NAME" {
//       algorithm hmac-sha256;
//       secret "BASE64";
//   };
// Comments (#, //, /* */) are passed over. Algorithms of SHA-224 and stronger are taken;
// hmac-md5 and hmac-sha1 are refused as too weak. A problem never quotes the secret.
TsigKeyOutcome ParseTsigKey(std::string_view text);

}  // namespace tolvane::server
