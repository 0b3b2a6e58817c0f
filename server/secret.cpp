// Salting and hashing a secret, checking one in constant time, and making one that travels.
#include "server/secret.h"

#include <sys/random.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "server/sha256.h"
#include "text/cp932.h"

namespace tolvane::server {
namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// A set with a secret costs a few milliseconds more than one without: enough to slow a
// guesser down, not enough to make the service easy to load.
constexpr int kIterations = 5000;

std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  for (size_t got = 0; got < count;) {
    const ssize_t n = getrandom(bytes.data() + got, count - got, 0);
    if (n < 0 && errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "getrandom");
    if (n > 0) got += static_cast<size_t>(n);
  }
  return bytes;
}

// Marks that a query may hold as they are: Apache and nginx refuse a raw space and other
// bytes outside these, Apache a '#', and the service would read a '%' as an escape.
bool TravelsAsTyped(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~!$&'()*+,;=:@/?").find(c) != std::string_view::npos;
}

}  // namespace

StoredSecret HashSecret(const std::string& secret) {
  const std::string salt = RandomBytes(kSaltBytes);
  return {.salt = salt,
          .hash = Pbkdf2Sha256(secret, salt, kIterations, kHashBytes),
          .iterations = kIterations};
}

bool SecretMatches(const std::string& secret, const StoredSecret& stored) {
  if (stored.iterations <= 0 || stored.hash.size() != kHashBytes) return false;
  const std::string hash = Pbkdf2Sha256(secret, stored.salt, stored.iterations, kHashBytes);
  // Every byte is looked at, whatever the first difference: the time says nothing of it.
  unsigned char difference = 0;
  for (size_t i = 0; i < kHashBytes; ++i) {
    difference |= static_cast<unsigned char>(hash[i] ^ stored.hash[i]);
  }
  return difference == 0;
}

std::string SecretTravelProblem(const std::string& secret) {
  for (size_t i = 0; i < secret.size(); ++i) {
    const auto byte = static_cast<unsigned char>(secret[i]);
    // Code page 932 text beyond ASCII travels as names do, a double-byte character whole.
    if (byte >= 0x80) {
      if (rtl::IsCp932LeadByte(byte)) ++i;
      continue;
    }
    if (!TravelsAsTyped(secret[i])) {
      const std::string shown = byte == ' ' ? "a space" : "'" + std::string(1, secret[i]) + "'";
      return "the secret holds " + shown +
             ", which a web server refuses or changes in a request; use letters, digits and "
             "-._~!$&'()*+,;=:@/? (or give no secret on a terminal to have one made)";
    }
  }
  return {};
}

std::string NewSecret() {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // 24 characters of 62: about 142 bits. Bytes from 248 up are drawn again, so that each
  // character is as likely as any other.
  constexpr size_t kLength = 24;
  std::string secret;
  while (secret.size() < kLength) {
    for (const char byte : RandomBytes(kLength)) {
      const auto value = static_cast<unsigned char>(byte);
      if (value < 248 && secret.size() < kLength) secret += kAlphabet[value % kAlphabet.size()];
    }
  }
  return secret;
}

}  // namespace tolvane::server
