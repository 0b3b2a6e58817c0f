// The secrets that guard a name, kept salted and hashed.
#pragma once

#include <string>

#include "server/store.h"

namespace tolvane::server {

// A secret as the database keeps it: a random salt and PBKDF2-HMAC-SHA-256 of the secret.
StoredSecret HashSecret(const std::string& secret);

// Whether the secret is the one stored, compared in constant time.
bool SecretMatches(const std::string& secret, const StoredSecret& stored);

// Why a secret (code page 932) cannot reach the service as typed through every web server
// the service runs behind, or empty when it can: the client sends it raw in the query.
std::string SecretTravelProblem(const std::string& secret);

// A new secret of letters and digits from the system's random source, which every web
// server passes.
std::string NewSecret();

}  // namespace tolvane::server
