// What the commands of tolvane-cli share inside the library; the entries see only cli.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "ini/ini_file.h"
#include "request/request.h"
#include "settings/user_data.h"

namespace tolvane::cli {

// tolvane-cli set|get: args[0] is the command.
int RunOneShot(const std::vector<std::string>& args, CliContext& context);
// tolvane-cli run: args[0] is the command.
int RunPeriodic(const std::vector<std::string>& args, CliContext& context);

// Says what was wrong with the command line, shows the usage and returns the exit status of
// bad usage.
int BadUsage(CliContext& context, const std::string& complaint);
// The complaint about an option that Option::MissingValue or Option::Absent left.
std::string OptionComplaint(const std::string& arg, bool missingValue);

// Shows the usage on stdout, as asked for, and returns success.
int Help(CliContext& context);
// Whether an argument in the place of an option asks for the usage.
bool IsHelp(const std::string& arg);

// Starts a message line on stderr with the program's name.
Output& Complain(CliContext& context);

// Reads the settings file; false, after saying why, when it is there but is not read (no
// regular file, too large, unreadable), so that a run never goes on as if it were empty, and
// when it must exist (named by --config: its absence would silently mean other values) but
// does not. name: the file as messages name it (UTF-8).
bool LoadSettingsFile(TIniFile& file, const std::string& name, bool mustExist, CliContext& context);

// Says on stderr, in one line, why a request did not succeed: the status the service
// answered with, or the window's NG text and the cause. which, when given, names which
// request of a pair it was. Returns the exit status of the result.
int ReportResult(const request::RequestResult& result, CliContext& context,
                 const char* which = nullptr);

// Text of a reply for a line of its own: trimmed, control characters made spaces, as they
// would break the line.
AnsiString OnOneLine(const AnsiString& text);

// Reads the values of the settings file into data: an empty file's when the file need not
// be read (mustLoad false and no --config). False, after saying why, as LoadSettingsFile.
bool ReadSettings(const std::optional<std::string>& config, bool mustLoad, tyUserData& data,
                  CliContext& context);
// Replaces value by an option's, given in UTF-8, in code page 932; false, after saying so,
// when code page 932 cannot hold it.
bool TakeGiven(const std::optional<std::string>& given, AnsiString& value, CliContext& context);
// Replaces data's transport settings by the options' (--ca-file, --family) where given;
// false, after saying why, when the family is none of ipv4, ipv6, both and any or the file name
// is not code page 932, and when what results cannot be used (an AddressFamily= of the
// settings file that names no family, a CA file that cannot be read or holds no
// certificate), naming the option or the setting and the file (config, else the window's).
bool TakeTransport(const std::optional<std::string>& caFile,
                   const std::optional<std::string>& family,
                   const std::optional<std::string>& config, tyUserData& data, CliContext& context);
// Whether data names a check URL and a user name; says which is missing otherwise.
bool HasRequestInput(const tyUserData& data, const std::optional<std::string>& config,
                     CliContext& context);

// Text from outside, made safe for a terminal: control bytes (C0, DEL and the C1 controls of
// UTF-8) are shown as \xNN, all but tab and line ends where keepLayout holds; without it the
// text stays on one line.
std::string EscapeControls(const std::string& utf8, bool keepLayout = true);

enum class Option { Absent, Taken, MissingValue };

// Takes "--name VALUE" or "--name=VALUE" at args[i] into value, moving i past the value.
Option TakeOption(const std::vector<std::string>& args, std::size_t& i, const char* name,
                  std::optional<std::string>& value);

}  // namespace tolvane::cli
