// The hashes the service's secrets need, so that it loads no cryptographic library.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::server {

// SHA-256 (FIPS 180-4), HMAC-SHA-256 (RFC 2104) and PBKDF2-HMAC-SHA-256 (RFC 8018), kept
// here so that the service, started once per request, loads no cryptographic library.
std::string Sha256(std::string_view data);
std::string HmacSha256(std::string_view key, std::string_view data);
std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations,
                         size_t length);

}  // namespace tolvane::server
