// tolvane-service as the operator's command: list, show, remove, secret and publish.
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
constexpr int kExitUnavailable = 69;  // the DNS server did not apply an update
constexpr int kExitDatabase = 74;
constexpr int kExitConfig = 78;

// What the environment names: the database and the configuration file.
struct AdminEnvironment {
  std::optional<std::string> database;
  std::optional<std::string> config = {};
  // A terminal on standard input gives no secret: secret NAME then makes one.
  bool inputIsTerminal = false;
};

// The operator's command line: --help, --version, and list, show, remove, secret and publish
// on the database that --db or the environment names, publishing as the configuration that
// --config or the environment names says. Names are given and shown in UTF-8.
int RunAdmin(const std::vector<std::string>& args, const AdminEnvironment& environment,
             std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tolvane::server
