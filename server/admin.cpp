// The administration commands, their usage and their output in UTF-8.
#include "server/admin.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "server/cgi.h"
#include "server/query.h"
#include "server/secret.h"
#include "server/store.h"
#include "text/cp932.h"

#ifndef TOLVANE_VERSION
#define TOLVANE_VERSION "0"
#endif

namespace tolvane::server {
namespace {

constexpr const char* kUsage = R"(usage: tolvane-service [--db FILE] COMMAND
       tolvane-service --help | --version

Run by a web server as a CGI program, tolvane-service answers ?set=NAME (records the
address the request came from under NAME) and ?get=NAME (answers ADDRESS,TIME). Run from
a shell, it looks after the same database:

  list              every name: NAME, IPv4 or IPv6, ADDRESS, TIME, and whether it has a secret
  show NAME         the records and the secret's presence of one name
  remove NAME       forgets the name: its records and its secret
  secret NAME       reads a secret from the first line of standard input and requires it
                    of every ?set= of NAME, sent as ?set=NAME:SECRET
  secret --clear NAME
                    lets anyone set NAME again

The database is FILE, else the file that the environment variable TOLVANE_SERVICE_DB
names (as the web server's configuration sets it for the CGI program), else
/var/lib/tolvane-service/records.db. Names are UTF-8 here and code page 932 on the wire.

Exit status: 0 done, 1 no such name, 64 wrong use, 65 a name or secret that cannot be
used, 74 the database cannot be opened, read or written.
)";

struct Failure {
  int code;
  std::string message;
};

std::string Cp932Name(const std::string& utf8) {
  const std::optional<std::string> name = rtl::Cp932FromUtf8(utf8);
  if (!name) throw Failure{kExitBadData, "the name is not UTF-8 text that code page 932 can hold"};
  if (std::string problem = NameProblem(*name); !problem.empty()) {
    throw Failure{kExitBadData, problem};
  }
  return *name;
}

const char* FamilyName(Family family) { return family == Family::IPv6 ? "IPv6" : "IPv4"; }

void PrintRecord(std::ostream& out, const Record& record, bool secret) {
  out << rtl::Utf8FromCp932Replacing(record.name) << '\t' << FamilyName(record.family) << '\t'
      << record.address << '\t' << TimeText(record.time) << '\t' << (secret ? "secret" : "-")
      << '\n';
}

int List(Store& store, std::ostream& out) {
  const std::vector<std::string> secrets = store.NamesWithSecret();
  const auto hasSecret = [&](const std::string& name) {
    return std::binary_search(secrets.begin(), secrets.end(), name);
  };
  const std::vector<Record> records = store.Records(std::nullopt);
  for (const Record& record : records) PrintRecord(out, record, hasSecret(record.name));
  for (const std::string& name : secrets) {
    const bool recorded = std::any_of(records.begin(), records.end(),
                                      [&](const Record& r) { return r.name == name; });
    if (!recorded) out << rtl::Utf8FromCp932Replacing(name) << "\t-\t-\t-\tsecret\n";
  }
  return kExitOk;
}

int Show(Store& store, const std::string& name, const std::string& shown, std::ostream& out) {
  const std::vector<Record> records = store.Records(name);
  const bool secret = store.Secret(name).has_value();
  if (records.empty() && !secret) throw Failure{kExitNotFound, "no such name: " + shown};
  for (const Record& record : records) PrintRecord(out, record, secret);
  if (records.empty()) out << shown << "\t-\t-\t-\tsecret\n";
  return kExitOk;
}

int SetSecret(Store& store, const std::string& name, std::istream& in, std::ostream& out) {
  std::string line;
  if (!std::getline(in, line)) throw Failure{kExitBadData, "no secret on standard input"};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::optional<std::string> secret = rtl::Cp932FromUtf8(line);
  if (!secret)
    throw Failure{kExitBadData, "the secret is not UTF-8 text that code page 932 can hold"};
  if (std::string problem = SecretProblem(*secret); !problem.empty()) {
    throw Failure{kExitBadData, problem};
  }
  store.PutSecret(name, HashSecret(*secret));
  out << "a ?set= of this name now needs its secret\n";
  return kExitOk;
}

}  // namespace

int RunAdmin(const std::vector<std::string>& args,
             const std::optional<std::string>& databaseFromEnvironment, std::istream& in,
             std::ostream& out, std::ostream& err) {
  std::vector<std::string> words;
  std::optional<std::string> database;
  bool clear = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return kExitOk;
    }
    if (arg == "--version") {
      out << "tolvane-service " << TOLVANE_VERSION << '\n';
      return kExitOk;
    }
    if (arg == "--db") {
      if (i + 1 == args.size()) {
        err << "tolvane-service: --db needs a file\n" << kUsage;
        return kExitUsage;
      }
      database = args[++i];
    } else if (arg.starts_with("--db=")) {
      database = arg.substr(5);
    } else if (arg == "--clear") {
      clear = true;
    } else if (arg.starts_with("-") && arg != "-") {
      err << "tolvane-service: unknown option " << arg << '\n' << kUsage;
      return kExitUsage;
    } else {
      words.push_back(arg);
    }
  }
  if (!database) database = databaseFromEnvironment;
  if (!database || database->empty()) database = kDefaultDatabase;

  const std::string command = words.empty() ? std::string() : words.front();
  const size_t wanted = command == "list" ? 1 : 2;
  const bool known =
      command == "list" || command == "show" || command == "remove" || command == "secret";
  if (words.empty()) {
    err << "tolvane-service: no command (a web server runs this as a CGI program)\n" << kUsage;
    return kExitUsage;
  }
  if (!known || words.size() != wanted || (clear && command != "secret")) {
    err << "tolvane-service: wrong use of " << (known ? command : "'" + command + "'") << '\n'
        << kUsage;
    return kExitUsage;
  }

  try {
    const std::string name = command == "list" ? std::string() : Cp932Name(words[1]);
    // Only a secret may be given before any request made the database.
    Store store(*database, command == "secret" && !clear);
    if (command == "list") return List(store, out);
    if (command == "show") return Show(store, name, words[1], out);
    if (command == "remove") {
      if (!store.Remove(name)) throw Failure{kExitNotFound, "no such name: " + words[1]};
      out << "removed " << words[1] << '\n';
      return kExitOk;
    }
    if (clear) {
      if (!store.ClearSecret(name)) throw Failure{kExitNotFound, "no secret for " + words[1]};
      out << "anyone may set " << words[1] << " again\n";
      return kExitOk;
    }
    return SetSecret(store, name, in, out);
  } catch (const Failure& failure) {
    err << "tolvane-service: " << failure.message << '\n';
    return failure.code;
  } catch (const StoreError& error) {
    err << "tolvane-service: database " << *database << ": " << error.what() << '\n';
    return kExitDatabase;
  }
}

}  // namespace tolvane::server
