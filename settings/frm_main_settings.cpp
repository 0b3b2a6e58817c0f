#include "app/frm_main.h"

namespace tolvane {

namespace {

constexpr std::int32_t kDefaultInterval = 60;

}  // namespace

// Until settings are stored, every start begins with what an empty settings file gives.
void TfrmMain::LoadSettings() { UserData.Interval = kDefaultInterval; }

}  // namespace tolvane
