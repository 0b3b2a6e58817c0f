/*
 * Moves the settings between the ini file, UserData and the window's boxes. OpenSettings has to
 * run first, since it makes the two lists and the IniFile that the other methods dereference.
 * Loading fills UserData from the file and then the boxes; saving starts from the boxes, except
 * for the remembered lists, which are written from UserData.
 */
#include <algorithm>

#include "app/frm_main.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/int_conversion.h"
#include "platform/rtl/strings.h"
#include "settings/settings_layout.h"

namespace tolvane {

using rtl::IntToStr;
using rtl::StrToIntDef;
namespace layout = settings;

void TfrmMain::OpenSettings() {
  // The file has the program's path with another extension: app.exe uses app.ini.
  IniFileName = rtl::ChangeFileExt(Application.ExeName(), ".ini");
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
  UserData.CheckURL = IniFile->ReadString(layout::kSystem, layout::kCheckURL, "");
  UserData.UserName = IniFile->ReadString(layout::kSystem, layout::kUsername, "");
  UserData.Interval = StrToIntDef(IniFile->ReadString(layout::kTimer, layout::kInterval, ""),
                                  layout::kDefaultInterval);
  LoadList(layout::kCheckURLSection, *UserData.CheckURLList, comboCheckURL);
  LoadList(layout::kUserSection, *UserData.UserNameList, comboUserName);
  comboCheckURL.SetText(UserData.CheckURL);
  comboUserName.SetText(UserData.UserName);
  txtInterval.SetText(IntToStr(UserData.Interval));
}

// Appends to the list and the box without clearing either, so both are expected to be empty. They
// get the same entries in the same order.
void TfrmMain::LoadList(const char* section, TStringList& list, TComboBox& box) {
  // A missing or unreadable count gives 0, a negative one runs no pass, and 2000000 is cut to
  // 10000.
  const std::int32_t count = std::min(
      StrToIntDef(IniFile->ReadString(section, layout::kCount, ""), 0), layout::kMaxListEntries);
  for (std::int32_t i = 0; i < count; ++i) {
    const AnsiString entry = IniFile->ReadString(section, IntToStr(i), "");
    list.Add(entry);
    box.AddItem(entry);
  }
}

void TfrmMain::SaveSettings() {
  UserData.CheckURL = comboCheckURL.Text();
  UserData.UserName = comboUserName.Text();
  // Converted before the first WriteString, so a conversion that throws leaves the ini values
  // untouched.
  UserData.Interval = rtl::StrToInt(txtInterval.Text());
  IniFile->WriteString(layout::kSystem, layout::kCheckURL, UserData.CheckURL);
  IniFile->WriteString(layout::kSystem, layout::kUsername, UserData.UserName);
  IniFile->WriteString(layout::kTimer, layout::kInterval, IntToStr(UserData.Interval));
  SaveList(layout::kCheckURLSection, *UserData.CheckURLList);
  SaveList(layout::kUserSection, *UserData.UserNameList);
  IniFile->UpdateFile();
}

void TfrmMain::SaveList(const char* section, const TStringList& list) {
  // Entries beyond the count are not removed here: when a list shrinks from 5 to 3, keys 3 and 4
  // may remain, and the count keeps LoadList from reading them.
  IniFile->WriteString(section, layout::kCount, IntToStr(list.Count()));
  for (int i = 0; i < list.Count(); ++i) IniFile->WriteString(section, IntToStr(i), list[i]);
}

}  // namespace tolvane
