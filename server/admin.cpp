// The administration commands, their usage and their output in UTF-8.
#include "server/admin.h"

#include <algorithm>
#include <ctime>
#include <istream>
#include <ostream>

#include "server/cgi.h"
#include "server/config.h"
#include "server/publisher.h"
#include "server/query.h"
#include "server/secret.h"
#include "server/store.h"
#include "text/cp932.h"

#ifndef TOLVANE_VERSION
// Carries out one operator command on the service's database. RunAdmin sorts the arguments into
// options and words, checks them, turns the name into code page 932, loads the configuration,
// opens the store and hands over to the function for the command. Those functions take the name
// twice: converted, as the key in the store, and as typed, for messages. Results go to out; a
// thrown Failure or StoreError ends the command and becomes a line on err and an exit code.
#define TOLVANE_VERSION "0"
#endif

namespace tolvane::server {
namespace {

// Printed to out for --help and to err after wrong use. The raw literal ends at the first closing
// parenthesis followed by a double quote, so the text must not contain that pair. The exit codes
// listed here are the constants of admin.h and change with them.
constexpr const char* kUsage = R"(usage: tolvane-service [--db FILE] [--config FILE] COMMAND
       tolvane-service --help | --version

Run by a web server as a CGI program, tolvane-service answers ?set=NAME (records the
address the request came from under NAME) and ?get=NAME (answers ADDRESS,TIME). Run from
a shell, it looks after the same database:

  list              every name: NAME, IPv4 or IPv6, ADDRESS, TIME, whether it has a secret
                    and, when publishing is configured, what was last published in DNS
  show NAME         the same for one name
  remove NAME       forgets the name: its records and its secret, and takes its addresses
                    out of the zone
  secret NAME       reads a secret from the first line of standard input and requires it
                    of every ?set= of NAME, sent as ?set=NAME:SECRET; on a terminal, makes
                    one of random letters and digits and shows it this once. A secret
                    holds letters, digits, Japanese and -._~!$&'()*+,;=:@/? only, which
                    every web server passes
  secret --clear NAME
                    lets anyone set NAME again
  publish NAME      publishes the name's addresses in DNS again

The database is FILE, else the file that the environment variable TOLVANE_SERVICE_DB
names (as the web server's configuration sets it for the CGI program), else
/var/lib/tolvane-service/records.db. The configuration (the DNS zone to publish in, the
trusted reverse proxies) is the --config FILE, else the file that TOLVANE_SERVICE_CONFIG
names; without one nothing is published. Names are UTF-8 here and code page 932 on the
wire.

Exit status: 0 done, 1 no such name, 64 wrong use, 65 a name or secret that cannot be
used, 69 the DNS server did not apply an update, 74 the database cannot be opened, read
or written, 78 the configuration cannot be used.
)";

// Thrown to end a command and caught in RunAdmin, which adds the program's name and the line
// break; the message carries neither.
struct Failure {
  int code;
  std::string message;
};

// Gives the name in the form the store is asked with. Both failures exit with 65, and RunAdmin
// calls this before it opens the database, so a bad name never touches it.
std::string Cp932Name(const std::string& utf8) {
  const std::optional<std::string> name = rtl::Cp932FromUtf8(utf8);
  if (!name) throw Failure{kExitBadData, "the name is not UTF-8 text that code page 932 can hold"};
  if (std::string problem = NameProblem(*name); !problem.empty()) {
    throw Failure{kExitBadData, problem};
  }
  return *name;
}

// The configuration's publishing, or nullopt when none is named or it publishes nothing.
struct Configured {
  ConfigOutcome outcome;
  // The pointer leads into outcome, so it is good only as long as this object lives. Null means
  // there is nothing to publish with, and callers test for that before they use it.
  const DnsPublishing* dns() const { return outcome.config.dns ? &*outcome.config.dns : nullptr; }
};

// What was last published for a name and family, as list shows it: "published NAME ADDRESS
// TIME", "failed NAME ADDRESS TIME: REASON" or "-".
std::string PublicationText(const std::vector<Publication>& publications, const Record& record) {
  for (const Publication& p : publications) {
    // Family counts as well as name, so the IPv4 and IPv6 records of one name each find their own
    // publication.
    if (p.name != record.name || p.family != record.family) continue;
    // The address and time are those of the publication, not of the record beside it.
    const std::string what = p.publishedName + " " + p.address + " " + TimeText(p.time);
    return p.failure.empty() ? "published " + what : "failed " + what + ": " + p.failure;
  }
  return "-";
}

// Lists the records given (and names with a secret alone), with a column of what was
// published when publishing is configured.
void PrintRecords(std::ostream& out, const std::vector<Record>& records,
                  const std::vector<std::string>& secrets,
                  const std::vector<Publication>* publications) {
  const auto hasSecret = [&](const std::string& name) {
    // A binary search needs the names in ascending order; List's erase_if keeps the order in which
    // they came.
    return std::binary_search(secrets.begin(), secrets.end(), name);
  };
  // Fills the last column for names without a record, so that rows have five columns without
  // publishing and six with it.
  const char* noPublication = publications ? "\t-" : "";
  for (const Record& record : records) {
    out << rtl::Utf8FromCp932Replacing(record.name) << '\t' << FamilyName(record.family) << '\t'
        << record.address << '\t' << TimeText(record.time) << '\t'
        << (hasSecret(record.name) ? "secret" : "-");
    // Null leaves the column out; an empty list still prints it, with "-" in each row.
    if (publications) out << '\t' << PublicationText(*publications, record);
    out << '\n';
  }
  for (const std::string& name : secrets) {
    const bool recorded = std::any_of(records.begin(), records.end(),
                                      [&](const Record& r) { return r.name == name; });
    if (!recorded) {
      out << rtl::Utf8FromCp932Replacing(name) << "\t-\t-\t-\tsecret" << noPublication << '\n';
    }
  }
}

// Serves both list, without a name, and show, with one.
int List(Store& store, const std::optional<std::string>& name, const std::string& shown,
         const Configured& configured, std::ostream& out) {
  const std::vector<Record> records = store.Records(name);
  std::vector<std::string> secrets = store.NamesWithSecret();
  if (name) {
    // NamesWithSecret takes no name, so show drops the others here. A name that has only a secret
    // still counts as found and is shown with dashes for its address and time.
    std::erase_if(secrets, [&](const std::string& other) { return other != *name; });
    if (records.empty() && secrets.empty()) throw Failure{kExitNotFound, "no such name: " + shown};
  }
  const std::vector<Publication> publications =
      configured.dns() ? store.Publications(name) : std::vector<Publication>();
  PrintRecords(out, records, secrets, configured.dns() ? &publications : nullptr);
  return kExitOk;
}

int Publish(Store& store, const std::string& name, const std::string& shown,
            const std::string& database, const DnsPublishing& dns, std::ostream& out,
            std::ostream& err) {
  const std::vector<Record> records = store.Records(name);
  // The usual cause of exit code 1 here is a name that has a secret but no address yet, or none at
  // all.
  if (records.empty()) throw Failure{kExitNotFound, "no address is recorded for " + shown};
  Publisher publisher(dns, database);
  int code = kExitOk;
  // A failure does not stop the loop: if IPv4 fails and IPv6 succeeds, err gets one line, out gets
  // the other, and the exit code is 69.
  for (const Record& record : records) {
    const PublishReport report =
        publisher.Publish(store, name, record.family, std::time(nullptr), true);
    if (report.published) {
      out << shown << '\t' << FamilyName(record.family) << '\t' << report.summary << '\n';
    } else {
      err << "tolvane-service: " << shown << ' ' << FamilyName(record.family) << ": "
          << report.summary << (report.log.empty() ? "" : " (" + report.log + ")") << '\n';
      code = kExitUnavailable;
    }
  }
  return code;
}

int Remove(Store& store, const std::string& name, const std::string& shown,
           const std::string& database, const Configured& configured, std::ostream& out) {
  // The zone comes first. If the DNS server does not apply the update, the throw skips
  // store.Remove, so the name is still in the database and the command can be repeated; the other
  // order could forget a name whose addresses are still published.
  if (configured.dns()) {
    PublishReport report;
    if (!Publisher(*configured.dns(), database).Unpublish(store, name, report)) {
      throw Failure{kExitUnavailable, shown + ": " + report.summary +
                                          (report.log.empty() ? "" : " (" + report.log + ")") +
                                          "; nothing was removed"};
    }
  }
  if (!store.Remove(name)) throw Failure{kExitNotFound, "no such name: " + shown};
  out << "removed " << shown << '\n';
  return kExitOk;
}

int SetSecret(Store& store, const std::string& name, const std::string& shown, std::istream& in,
              bool inputIsTerminal, std::ostream& out) {
  if (inputIsTerminal) {
    const std::string secret = NewSecret();
    // Stored before it is shown, so if the store throws, no secret is printed that would not work.
    store.PutSecret(name, HashSecret(secret));
    // Only its hash is kept: this is the one time it can be read.
    out << "the secret of " << shown << " (shown only now): " << secret << '\n'
        << "a ?set= of this name now needs it: " << shown << ':' << secret << '\n';
    return kExitOk;
  }
  std::string line;
  // Fails only when the input ends before a single character; an empty first line is read and goes
  // on to the checks below.
  if (!std::getline(in, line)) throw Failure{kExitBadData, "no secret on standard input"};
  // getline removes the line feed only, so a line ending in CR LF would otherwise leave the CR in
  // the secret.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The hash is made from the code page 932 bytes, not from the UTF-8 that was typed; for ASCII
  // the two are the same.
  const std::optional<std::string> secret = rtl::Cp932FromUtf8(line);
  if (!secret)
    throw Failure{kExitBadData, "the secret is not UTF-8 text that code page 932 can hold"};
  std::string problem = SecretProblem(*secret);
  // Asked only when the first check found nothing, so the first problem is the one reported.
  if (problem.empty()) problem = SecretTravelProblem(*secret);
  if (!problem.empty()) throw Failure{kExitBadData, problem};
  store.PutSecret(name, HashSecret(*secret));
  out << "a ?set= of this name now needs its secret\n";
  return kExitOk;
}

}  // namespace

// Reads the arguments from left to right, so options may stand before or after the command, a
// repeated one replaces the earlier, and --help or --version ends the run as soon as it is
// reached. Exceptions other than Failure and StoreError go on to the caller.
int RunAdmin(const std::vector<std::string>& args, const AdminEnvironment& environment,
             std::istream& in, std::ostream& out, std::ostream& err) {
  std::vector<std::string> words;
  std::optional<std::string> database;
  std::optional<std::string> config;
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
      // The next argument is the file whatever it looks like, and the increment keeps the loop
      // from reading it again as a word.
      database = args[++i];
    } else if (arg.starts_with("--db=")) {
      database = arg.substr(5);
    } else if (arg == "--config") {
      if (i + 1 == args.size()) {
        err << "tolvane-service: --config needs a file\n" << kUsage;
        return kExitUsage;
      }
      config = args[++i];
    } else if (arg.starts_with("--config=")) {
      config = arg.substr(9);
    } else if (arg == "--clear") {
      clear = true;
    } else if (arg.starts_with("-") && arg != "-") {
      err << "tolvane-service: unknown option " << arg << '\n' << kUsage;
      return kExitUsage;
    } else {
      words.push_back(arg);
    }
  }
  if (!database) database = environment.database;
  if (!config) config = environment.config;
  // The order is option, environment, default. An empty --db= counts as given, so it leads to the
  // default and not to the environment's file.
  if (!database || database->empty()) database = kDefaultDatabase;

  const std::string command = words.empty() ? std::string() : words.front();
  // The command itself counts: list stands alone, the others take one name.
  const size_t wanted = command == "list" ? 1 : 2;
  const bool known = command == "list" || command == "show" || command == "remove" ||
                     command == "secret" || command == "publish";
  // Tested before the wrong-use check, which would otherwise report an empty command in quotes.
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
    // The count check above guarantees words[1] for every command but list.
    const std::string name = command == "list" ? std::string() : Cp932Name(words[1]);
    Configured configured;
    // The secret command never uses the configuration, so one that cannot be used does not keep
    // the operator from setting or clearing a secret.
    if (config && !config->empty() && command != "secret") {
      configured.outcome = LoadConfig(*config);
      if (!configured.outcome.problem.empty()) {
        throw Failure{kExitConfig, configured.outcome.problem};
      }
    }
    // Checked before the store is opened, and it is what lets the call of Publish below
    // dereference dns().
    if (command == "publish" && !configured.dns()) {
      throw Failure{kExitConfig,
                    "no configuration names a zone to publish in (--config or "
                    "TOLVANE_SERVICE_CONFIG)"};
    }
    // Only a secret may be given before any request made the database.
    Store store(*database, command == "secret" && !clear);
    if (command == "list") return List(store, std::nullopt, {}, configured, out);
    if (command == "show") return List(store, name, words[1], configured, out);
    if (command == "remove") return Remove(store, name, words[1], *database, configured, out);
    if (command == "publish") {
      return Publish(store, name, words[1], *database, *configured.dns(), out, err);
    }
    if (clear) {
      if (!store.ClearSecret(name)) throw Failure{kExitNotFound, "no secret for " + words[1]};
      out << "anyone may set " << words[1] << " again\n";
      return kExitOk;
    }
    // Only secret without --clear gets this far; the other commands have returned.
    return SetSecret(store, name, words[1], in, environment.inputIsTerminal, out);
  } catch (const Failure& failure) {
    err << "tolvane-service: " << failure.message << '\n';
    return failure.code;
  } catch (const StoreError& error) {
    err << "tolvane-service: database " << *database << ": " << error.what() << '\n';
    return kExitDatabase;
  }
}

}  // namespace tolvane::server
