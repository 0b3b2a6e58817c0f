// The notification-area icon's add, modify and delete rules, shared by both backends.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/tray_icon.h"
#include "text/ansi_string.h"

namespace tolvane {

// What a notification-area icon record asks to change, read from its flags the same way on
// every desktop.
struct NotifyIconChange {
  std::optional<std::uint32_t> callbackMessage;
  // Holds null for no icon.
  std::optional<const TIcon*> icon;
  // Up to the record's terminating zero, or its whole field where it has none.
  std::optional<AnsiString> tip;
};

NotifyIconChange ChangeOf(const TNotifyIconData& data);

// Whether a message can be carried out on the application's icons: adding an icon that
// exists, or changing or removing one that does not, fails.
bool NotifyIconMessageApplies(NotifyIconMessage message, bool iconExists);

}  // namespace tolvane
