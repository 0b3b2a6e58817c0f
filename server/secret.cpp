// Salting and hashing a secret, and checking one in constant time.
#include "server/secret.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

#include "server/sha256.h"

namespace tolvane::server {
namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// A set with a secret costs a few milliseconds more than one without: enough to slow a
// guesser down, not enough to make the service easy to load.
constexpr int kIterations = 5000;

}  // namespace

StoredSecret HashSecret(const std::string& secret) {
  std::string salt(kSaltBytes, '\0');
  for (size_t got = 0; got < kSaltBytes;) {
    const ssize_t n = getrandom(salt.data() + got, kSaltBytes - got, 0);
    if (n < 0 && errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "getrandom");
    if (n > 0) got += static_cast<size_t>(n);
  }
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

}  // namespace tolvane::server
