// The secrets that guard a name, kept salted and hashed.
#pragma once

#include <string>

#include "server/store.h"

namespace tolvane::server {

// A secret as the database keeps it: a random salt and PBKDF2-HMAC-SHA-256 of the secret.
StoredSecret HashSecret(const std::string& secret);

// Whether the secret is the one stored, compared in constant time.
bool SecretMatches(const std::string& secret, const StoredSecret& stored);

}  // namespace tolvane::server
