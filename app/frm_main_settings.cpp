// Which settings file the window uses, and loading and saving it.
#include <utility>

#include "app/frm_main.h"
#include "ini/settings_location.h"
#include "settings/settings_values.h"
#include "text/int_conversion.h"

namespace tolvane {

// Beside the executable where the user may write there, or else the user's own file.
rtl::SettingsChoice TfrmMain::SettingsChoice(const TApplication& application) {
  return rtl::ChooseSettingsFile(rtl::SettingsFileBeside(application.ExeName()),
                                 rtl::ThisProcess());
}

void TfrmMain::OpenSettings() {
  const rtl::SettingsChoice place = SettingsChoice(Application);
  // Starting values that cannot be taken are said as a read of them says it.
  if (!rtl::PrepareSettingsFile(place)) {
    try {
      TIniFile(place.seed).Load();
    } catch (const EIniFileException& e) {
      Application.ShowException(e.Message());
    }
  }
  IniFileName = place.file;
  UserData.CheckURLList = std::make_unique<TStringList>();
  UserData.UserNameList = std::make_unique<TStringList>();
  IniFile = std::make_unique<TIniFile>(IniFileName);
  LoadSettings();
}

void TfrmMain::LoadSettings() {
  // A file that is there but is not read (a FIFO, a device, a file far too large) is
  // reported, and the window starts with the defaults; a save then refuses to replace it.
  try {
    IniFile->Load();
  } catch (const EIniFileException& e) {
    Application.ShowException(e.Message());
  }
  settings::ReadUserData(*IniFile, UserData);
  NMHTTP1.Transport = UserData.Transport;
  for (const auto& [list, box] : {std::pair{UserData.CheckURLList.get(), &comboCheckURL},
                                  std::pair{UserData.UserNameList.get(), &comboUserName}}) {
    for (int i = 0; i < list->Count(); ++i) box->AddItem((*list)[i]);
  }
}

void TfrmMain::SaveSettings() {
  UserData.CheckURL = comboCheckURL.Text();
  UserData.UserName = comboUserName.Text();
  UserData.Interval = rtl::StrToInt(txtInterval.Text());
  settings::WriteUserData(*IniFile, UserData);
  IniFile->UpdateFile();
}

}  // namespace tolvane
