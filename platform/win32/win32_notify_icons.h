// The notification-area icons on Shell_NotifyIconW, kept across a restart of the taskbar.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <map>
#include <utility>

#include "platform/form.h"
#include "platform/tray_icon.h"
#include "platform/win32/win32_desktop.h"

namespace tolvane::win32 {

class Win32Form;

// The application's notification-area icons, one per form and identifier, each with its
// own shell record. The shell sends an icon's mouse messages to its form's window. An icon
// the shell did not take (no notification area yet, or a shell too busy to answer) is kept,
// offered again on request (AddMissing) and added when the taskbar starts; every icon is
// added again when the taskbar restarts.
class Win32NotifyIcons {
 public:
  explicit Win32NotifyIcons(const Win32Desktop& desktop) : desktop_(desktop) {}
  ~Win32NotifyIcons();
  Win32NotifyIcons(const Win32NotifyIcons&) = delete;
  Win32NotifyIcons& operator=(const Win32NotifyIcons&) = delete;

  // Adding an icon that exists, or changing or removing one that does not, fails.
  bool Apply(NotifyIconMessage message, const TNotifyIconData& data);
  // The taskbar has (re)started: every icon of the form is added to it again.
  void AddAgain(const Win32Form& form);
  // Offers the shell every icon it has not taken yet.
  void AddMissing();
  // Whether an icon waits for the shell to take it.
  bool AnyMissing() const;
  // The form goes, and its icons with it.
  void Forget(const Win32Form& form);
  // Whether the shell shows an icon of the form now, which can bring the form back.
  bool Shows(const Win32Form& form) const;
  // The shell record of an icon, or null.
  const NOTIFYICONDATAW* Record(const Win32Form& form, std::uint32_t id) const;

 private:
  // By the program's form: a record may name a form that has gone, and is then not found.
  using Key = std::pair<const TForm*, std::uint32_t>;
  struct Entry {
    NOTIFYICONDATAW record;
    bool shown;
  };

  static void Update(NOTIFYICONDATAW& record, const TNotifyIconData& data);
  void Offer(Entry& entry);

  const Win32Desktop& desktop_;
  std::map<Key, Entry> icons_;
};

}  // namespace tolvane::win32
