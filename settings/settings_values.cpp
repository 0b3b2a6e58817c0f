#include "settings/settings_values.h"

#include <algorithm>

#include "platform/rtl/int_conversion.h"
#include "platform/rtl/strings.h"
#include "settings/settings_layout.h"

namespace tolvane::settings {
namespace {

using rtl::IntToStr;
using rtl::StrToIntDef;

void ReadList(const TIniFile& file, const char* section, TStringList& list) {
  const std::int32_t count =
      std::min(StrToIntDef(file.ReadString(section, kCount, ""), 0), kMaxListEntries);
  for (std::int32_t i = 0; i < count; ++i) list.Add(file.ReadString(section, IntToStr(i), ""));
}

void WriteList(TIniFile& file, const char* section, const TStringList& list) {
  file.WriteString(section, kCount, IntToStr(list.Count()));
  for (int i = 0; i < list.Count(); ++i) file.WriteString(section, IntToStr(i), list[i]);
}

}  // namespace

void ReadUserData(const TIniFile& file, tyUserData& data) {
  data.CheckURL = file.ReadString(kSystem, kCheckURL, "");
  data.UserName = file.ReadString(kSystem, kUsername, "");
  data.Interval = StrToIntDef(file.ReadString(kTimer, kInterval, ""), kDefaultInterval);
  if (data.CheckURLList) ReadList(file, kCheckURLSection, *data.CheckURLList);
  if (data.UserNameList) ReadList(file, kUserSection, *data.UserNameList);
}

void WriteUserData(TIniFile& file, const tyUserData& data) {
  file.WriteString(kSystem, kCheckURL, data.CheckURL);
  file.WriteString(kSystem, kUsername, data.UserName);
  file.WriteString(kTimer, kInterval, IntToStr(data.Interval));
  if (data.CheckURLList) WriteList(file, kCheckURLSection, *data.CheckURLList);
  if (data.UserNameList) WriteList(file, kUserSection, *data.UserNameList);
}

}  // namespace tolvane::settings
