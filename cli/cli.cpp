// tolvane-cli's arguments, usage, help and the settings file it reads; the commands are
// one_shot.cpp and periodic_run.cpp.
#include "cli/cli.h"

#include <string_view>

#include "cli/commands.h"
#include "cli/service_client.h"
#include "cli/settings_file_name.h"
#include "ini/ini_file_io.h"
#include "resources/texts.h"
#include "settings/settings_layout.h"
#include "settings/settings_values.h"
#include "settings/transport_check.h"
#include "text/cp932.h"
#include "text/strings.h"

namespace tolvane::cli {

// The complaint is followed by the whole usage, both on err, so a script reading out sees neither;
// Help sends the same usage to out.
int BadUsage(CliContext& context, const std::string& complaint) {
  Complain(context) << complaint << '\n' << texts::kCliUsage;
  return kExitUsage;
}

// Callers pass args[i] after TakeOption, which leaves i on the option itself in both failing
// cases, so the word named is the option as typed.
std::string OptionComplaint(const std::string& arg, bool missingValue) {
  return missingValue ? arg + texts::kCliNeedsValue : texts::kCliUnknownOption + arg;
}

// Goes byte by byte: ESC (1B) becomes the four characters \x1B, and U+009B (C2 9B) becomes
// \xC2\x9B. Other bytes from 80 up are copied, so Japanese text passes unchanged.
std::string EscapeControls(const std::string& utf8, bool keepLayout) {
  std::string shown;
  shown.reserve(utf8.size());
  const auto escape = [&shown](unsigned char byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
  };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // At the last byte next is 0, outside 80 to 9F, so a C2 that ends the text is copied and
    // nothing past the end is read.
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080 to U+009F
      escape(byte);
      escape(next);
      // The second byte has been escaped already; without this step the loop would copy it raw as
      // well.
      ++i;
    } else if (byte == 0x7F ||
               (byte < 0x20 && !(keepLayout && (byte == '\t' || byte == '\n' || byte == '\r')))) {
      escape(byte);
    } else {
      shown += utf8[i];
    }
  }
  return shown;
}

int Help(CliContext& context) {
  context.out << texts::kCliUsage;
  return kExitSuccess;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// The caller must end the line with '\n', since outputs hold text back until a line end.
Output& Complain(CliContext& context) { return context.err << texts::kCliPrefix; }

bool LoadSettingsFile(TIniFile& file, const std::string& name, bool mustExist,
                      CliContext& context) {
  std::string why;
  try {
    // A false Load is taken as a missing file, which is an error only when mustExist holds; other
    // failures arrive as EIniFileException.
    if (file.Load() || !mustExist) return true;
    why = rtl::EnglishReason(rtl::FileState::Missing);
  } catch (const EIniFileException& error) {
    why = error.EnglishCause();
  }
  Complain(context) << texts::kCliCannotReadConfig << name << ": " << why << '\n';
  return false;
}

bool ReadSettings(const std::optional<std::string>& config, bool mustLoad, tyUserData& data,
                  CliContext& context) {
  const std::string name = config.value_or(context.settingsFile);
  TIniFile file(SettingsLayerName(name));
  // With neither condition the file is not touched and data keeps the caller's values. "set" with
  // both --url and --name comes this way, so a broken settings file cannot stop it.
  if (mustLoad || config) {
    if (!LoadSettingsFile(file, name, config.has_value(), context)) return false;
    settings::ReadUserData(file, data);
  }
  return true;
}

// An option not given counts as success and leaves value as it was, so this must run after
// ReadSettings for the option to win.
bool TakeGiven(const std::optional<std::string>& given, AnsiString& value, CliContext& context) {
  if (!given) return true;
  const std::optional<AnsiString> converted = rtl::Cp932FromUtf8(*given);
  if (!converted) {
    Complain(context) << texts::kCliNotCp932 << *given << '\n';
    return false;
  }
  value = *converted;
  return true;
}

// The options go in first and the combined result is checked last, so a faulty setting that an
// option replaces does no harm. On false, data may be partly changed; callers then end the run.
bool TakeTransport(const std::optional<std::string>& caFile,
                   const std::optional<std::string>& family,
                   const std::optional<std::string>& config, tyUserData& data,
                   CliContext& context) {
  if (family) {
    const std::optional<AddressFamily> chosen = settings::ParseAddressFamily(*family);
    if (!chosen) {
      Complain(context) << texts::kCliBadFamily << *family << '\n';
      return false;
    }
    data.Transport.family = *chosen;
  }
  if (!TakeGiven(caFile, data.Transport.caFile, context)) return false;
  const std::optional<settings::SettingFault> fault = settings::TransportFault(data.Transport);
  if (!fault) return true;
  // A family given as an option has been checked above, so only the CA file can be the
  // option's.
  const bool byOption = caFile && std::string_view(fault->key) == settings::kCAFile;
  Output& line = Complain(context);
  if (byOption) {
    line << texts::kCliBadOption << "--ca-file";
  } else {
    line << texts::kCliBadSetting << fault->key << texts::kCliBadSettingIn
         << config.value_or(context.settingsFile);
  }
  line << ": " << fault->cause << '\n';
  return false;
}

bool HasRequestInput(const tyUserData& data, const std::optional<std::string>& config,
                     CliContext& context) {
  const char* missing = data.CheckURL.empty()   ? texts::kCliNoCheckURL
                        : data.UserName.empty() ? texts::kCliNoUserName
                                                : nullptr;
  if (missing != nullptr)
    Complain(context) << missing << config.value_or(context.settingsFile) << '\n';
  return missing == nullptr;
}

// Trimming comes first, so a line end at either edge vanishes instead of becoming a space.
AnsiString OnOneLine(const AnsiString& text) {
  AnsiString line = rtl::Trim(text);
  for (char& c : line) {
    // Without the cast, bytes from 80 up would be negative where char is signed, and Japanese text
    // would turn into spaces.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return line;
}

// RunOneShot keeps the largest status over the families, so a failure status (1) beside a
// transport error (2) exits with 2.
int ReportResult(const request::RequestResult& result, CliContext& context, const char* which) {
  if (result.Succeeded()) return kExitSuccess;
  Output& line = Complain(context);
  if (which != nullptr) line << which << ": ";
  if (result.outcome == request::RequestOutcome::Failure) {
    line << texts::kCliFailureStatus << result.statusCode;
    if (!result.reason.empty()) {
      // The reason is escaped without keeping line ends, so it cannot break the message into
      // further lines.
      line << texts::kFailureReasonLead << EscapeControls(ToUtf8(result.reason), false);
    }
    line << '\n';
    return kExitFailureStatus;
  }
  line << ToUtf8(result.status) << ": " << ToUtf8(result.cause) << '\n';
  return kExitTransportError;
}

Option TakeOption(const std::vector<std::string>& args, std::size_t& i, const char* name,
                  std::optional<std::string>& value) {
  const std::string& arg = args[i];
  // The "=" belongs to the prefix, so "--names=x" does not match "--name"; "--name=" matches and
  // gives an empty value.
  const std::string prefix = std::string(name) + "=";
  if (arg.starts_with(prefix)) {
    value = arg.substr(prefix.size());
    return Option::Taken;
  }
  if (arg != name) return Option::Absent;
  if (i + 1 == args.size()) return Option::MissingValue;
  // The next word is taken whatever it looks like: "--name -h" sets the name to "-h" and shows no
  // help.
  value = args[++i];
  return Option::Taken;
}

// No arguments and an empty first argument both give an empty command, reported as no command. The
// commands get args whole and parse from index 1.
int RunCli(const std::vector<std::string>& args, CliContext& context) {
  const std::string command = args.empty() ? "" : args[0];
  if (command == "set" || command == "get") return RunOneShot(args, context);
  if (command == "run") return RunPeriodic(args, context);
  if (IsHelp(command)) return Help(context);
  if (command == "--version") {
    context.out << "tolvane-cli " << TOLVANE_VERSION << '\n';
    return kExitSuccess;
  }
  return BadUsage(context, command.empty() ? std::string(texts::kCliNoCommand)
                                           : texts::kCliUnknownCommand + command);
}

}  // namespace tolvane::cli
