#include "server/secret.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace tolvane::server {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A set with a secret costs a few milliseconds more than one without; enough to slow a
// guesser down, not enough to make the service easy to load.
constexpr int kIterations = 20000;

std::string Derive(const std::string& secret, const std::string& salt, int iterations) {
  std::string hash(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                        reinterpret_cast<unsigned char*>(hash.data())) != 1) {
    throw std::runtime_error("cannot hash the secret");
  }
  return hash;
}

}  // namespace

StoredSecret HashSecret(const std::string& secret) {
  std::string salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) {
    throw std::runtime_error("no random bytes for a salt");
  }
  return {.salt = salt, .hash = Derive(secret, salt, kIterations), .iterations = kIterations};
}

bool SecretMatches(const std::string& secret, const StoredSecret& stored) {
  if (stored.iterations <= 0 || stored.hash.size() != kHashBytes) return false;
  const std::string hash = Derive(secret, stored.salt, stored.iterations);
  return CRYPTO_memcmp(hash.data(), stored.hash.data(), kHashBytes) == 0;
}

}  // namespace tolvane::server
