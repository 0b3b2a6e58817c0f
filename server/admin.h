// tolvane-service as the operator's command: list, show, remove and secret on the database.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::server {

// Exit codes of the command line.
constexpr int kExitOk = 0;
constexpr int kExitNotFound = 1;
constexpr int kExitUsage = 64;
constexpr int kExitBadData = 65;
constexpr int kExitDatabase = 74;

// The operator's command line: --help, --version, and list, show, remove and secret on the
// database that --db or the environment names. Names are given and shown in UTF-8.
int RunAdmin(const std::vector<std::string>& args,
             const std::optional<std::string>& databaseFromEnvironment, std::istream& in,
             std::ostream& out, std::ostream& err);

}  // namespace tolvane::server
