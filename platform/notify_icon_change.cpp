// Reads an icon record's flags and says which messages may be carried out.
#include "platform/notify_icon_change.h"

#include <cstring>

namespace tolvane {

NotifyIconChange ChangeOf(const TNotifyIconData& data) {
  NotifyIconChange change;
  if ((data.uFlags & kNifMessage) != 0) change.callbackMessage = data.uCallbackMessage;
  if ((data.uFlags & kNifIcon) != 0) change.icon = data.hIcon;
  if ((data.uFlags & kNifTip) != 0)
    change.tip.emplace(data.szTip, strnlen(data.szTip, sizeof data.szTip));
  return change;
}

bool NotifyIconMessageApplies(NotifyIconMessage message, bool iconExists) {
  return message == NotifyIconMessage::Add ? !iconExists : iconExists;
}

}  // namespace tolvane
