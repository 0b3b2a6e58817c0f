// Reads and writes the settings and the remembered lists by the file's names.
#include "settings/settings_values.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "settings/settings_layout.h"
#include "text/int_conversion.h"
#include "text/strings.h"

namespace tolvane::settings {
namespace {

using rtl::IntToStr;
using rtl::StrToIntDef;

// Appends to what the list already holds. A key missing below the count becomes an empty entry, so
// the later ones keep their positions.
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

// Ignores case but not spaces: "IPv6" is known, " ipv6" is not, which is why ReadUserData trims
// the text first.
std::optional<AddressFamily> ParseAddressFamily(std::string_view text) {
  std::string lowered(text);
  // The cast matters because tolower is undefined for negative values, which a plain char above
  // 0x7F can have.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lowered == "ipv4") return AddressFamily::IPv4;
  if (lowered == "ipv6") return AddressFamily::IPv6;
  if (lowered == "any") return AddressFamily::Any;
  if (lowered == "both") return AddressFamily::Both;
  return std::nullopt;
}

// The lists belong to the caller, who makes them beforehand; one that is null is skipped.
void ReadUserData(const TIniFile& file, tyUserData& data) {
  data.CheckURL = file.ReadString(kSystem, kCheckURL, "");
  data.UserName = file.ReadString(kSystem, kUsername, "");
  data.Transport.caFile = rtl::Trim(file.ReadString(kSystem, kCAFile, ""));
  const AnsiString family = rtl::Trim(file.ReadString(kSystem, kAddressFamily, ""));
  // A missing or blank setting means IPv4, while an unknown word such as "ipv5" becomes Invalid,
  // so that a typing error stays distinct from the default.
  data.Transport.family = family.empty()
                              ? AddressFamily::IPv4
                              : ParseAddressFamily(family).value_or(AddressFamily::Invalid);
  data.Interval = StrToIntDef(file.ReadString(kTimer, kInterval, ""), kDefaultInterval);
  if (data.CheckURLList) ReadList(file, kCheckURLSection, *data.CheckURLList);
  if (data.UserNameList) ReadList(file, kUserSection, *data.UserNameList);
}

// Leaves out the CA file and the address family, which the user writes by hand. UpdateFile is not
// called here, so that step is left to the caller.
void WriteUserData(TIniFile& file, const tyUserData& data) {
  file.WriteString(kSystem, kCheckURL, data.CheckURL);
  file.WriteString(kSystem, kUsername, data.UserName);
  file.WriteString(kTimer, kInterval, IntToStr(data.Interval));
  if (data.CheckURLList) WriteList(file, kCheckURLSection, *data.CheckURLList);
  if (data.UserNameList) WriteList(file, kUserSection, *data.UserNameList);
}

}  // namespace tolvane::settings
