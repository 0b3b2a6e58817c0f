// tolvane-cli on Windows: the arguments come as Unicode and the output goes to a console as
// wide text, so that Japanese shows whatever the console's code page; to a pipe or a file
// it goes as UTF-8, the same bytes as on Linux.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/signal_ticker.h"
#include "http/blocking_wait.h"
#include "ini/settings_location.h"
#include "text/cp932_path.h"
#include "text/cp932_wide.h"
#include "text/utf16.h"

namespace {

using tolvane::rtl::Utf8FromWide;
using tolvane::rtl::WideFromUtf8;

// A standard handle as an output of UTF-8 text, written a line at a time.
class StandardOutput : public tolvane::cli::Output {
 public:
  explicit StandardOutput(DWORD which) : handle_(GetStdHandle(which)) {
    DWORD mode = 0;
    console_ =
        handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
  }
  ~StandardOutput() override { Flush(); }
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;
  bool IsConsole() const { return console_; }

 protected:
  void Write(std::string_view text) override {
    pending_ += text;
    if (text.find('\n') != std::string_view::npos) Flush();
  }

 private:
  void Flush() {
    if (pending_.empty() || handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) {
      pending_.clear();
      return;
    }
    DWORD written = 0;
    if (console_) {
      const std::wstring wide = WideFromUtf8(pending_);
      WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
      WriteFile(handle_, pending_.data(), static_cast<DWORD>(pending_.size()), &written, nullptr);
    }
    pending_.clear();
  }

  HANDLE handle_;
  bool console_ = false;
  std::string pending_;
};

std::vector<std::string> Arguments() {
  int count = 0;
  LPWSTR* const words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; words != nullptr && i < count; ++i) args.push_back(Utf8FromWide(words[i]));
  LocalFree(words);
  return args;
}

// The window program beside this one, in code page 932 as the settings layer names files; a
// folder without that form keeps '?' where it has no character, so that a write names the
// folder it could not reach.
std::string WindowProgramBesideThisOne() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  path.resize(path.find_last_of(L'\\'));
  std::optional<std::string> folder = tolvane::rtl::Cp932Path(path);
  if (!folder) {
    folder.emplace(path.size() * 2, '\0');
    folder->resize(WideCharToMultiByte(932, 0, path.data(), static_cast<int>(path.size()),
                                       folder->data(), static_cast<int>(folder->size()), nullptr,
                                       nullptr));
  }
  return *folder + "\\Tolvane.exe";
}

// The UTF-8 of a settings layer's name, as the command line speaks of files.
std::string Utf8FromSettingsName(const std::string& cp932) {
  return Utf8FromWide(tolvane::rtl::WideFromCp932(cp932).value_or(WideFromUtf8(cp932)));
}

}  // namespace

int main() {
  StandardOutput out(STD_OUTPUT_HANDLE);
  StandardOutput err(STD_ERROR_HANDLE);
  // Requested by the console's control events; the run's requests wait on it too.
  std::stop_source stop;
  tolvane::TBlockingWait wait(stop.get_token());
  // The window program's settings file, chosen by the same rule as the window's.
  const tolvane::rtl::SettingsChoice settings = tolvane::rtl::ChooseSettingsFile(
      tolvane::rtl::SettingsFileBeside(WindowProgramBesideThisOne()), tolvane::rtl::ThisProcess());
  tolvane::cli::CliContext context{
      .out = out,
      .outIsTerminal = out.IsConsole(),
      .err = err,
      .wait = wait,
      .settingsFile = Utf8FromSettingsName(tolvane::rtl::SettingsFileToRead(settings)),
      .makeTicker = [&stop](std::chrono::milliseconds period) {
        return std::make_unique<tolvane::cli::SignalTicker>(stop, period);
      }};
  return tolvane::cli::RunCli(Arguments(), context);
}
