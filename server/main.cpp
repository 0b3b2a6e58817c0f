// tolvane-service's entry: a CGI program when a web server runs it, else the operator's command.
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>

#include "server/admin.h"
#include "server/cgi.h"
#include "server/config.h"

namespace {

// Nullopt means the variable is unset; one set to nothing comes back as an empty string. The test
// of GATEWAY_INTERFACE below thus asks only whether it is present, while the two paths are also
// tested for being empty.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tolvane::server;
  const std::optional<std::string> database = Environment(kDatabaseVariable);
  const std::optional<std::string> configPath = Environment(kConfigVariable);
  // A web server says that it runs a CGI program; its arguments (from a query without '=')
  // are no commands then.
  if (!Environment("GATEWAY_INTERFACE")) {
    return RunAdmin(
        {argv + 1, argv + argc},
        {.database = database, .config = configPath, .inputIsTerminal = isatty(STDIN_FILENO) == 1},
        std::cin, std::cout, std::cerr);
  }
  const CgiRequest request{.method = Environment("REQUEST_METHOD"),
                           .query = Environment("QUERY_STRING"),
                           .remoteAddress = Environment("REMOTE_ADDR"),
                           .requestUri = Environment("REQUEST_URI"),
                           .scriptName = Environment("SCRIPT_NAME"),
                           .forwardedFor = Environment("HTTP_X_FORWARDED_FOR"),
                           .forwarded = Environment("HTTP_FORWARDED")};
  // With the variable unset or empty no file is read, and the settings a new ConfigOutcome starts
  // with are used.
  ConfigOutcome config;
  if (configPath && !configPath->empty()) config = LoadConfig(*configPath);
  // A configuration problem is answered before HandleRequest is reached. A database variable set
  // to nothing counts as unset and gives kDefaultDatabase.
  const CgiReply reply =
      config.problem.empty()
          ? HandleRequest(request, database && !database->empty() ? *database : kDefaultDatabase,
                          static_cast<std::int64_t>(std::time(nullptr)), config.config)
          : ConfigurationFailure(config.problem);
  // Standard output carries the response, so the log line must go to standard error.
  if (!reply.log.empty()) std::cerr << "tolvane-service: " << reply.log << std::endl;
  // An unset method compares unequal to "HEAD". The flush comes before the stream is tested, so
  // that a failed write shows in the exit status.
  std::cout << ResponseText(reply, request.method == "HEAD") << std::flush;
  return std::cout ? 0 : 1;
}
