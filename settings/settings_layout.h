// The settings file's section and key names and the bounds of its lists, never renamed.
#pragma once

#include <cstdint>

// Where each setting lives in the settings file. Users and the Windows build of the
// program read the same file, so these names never change.
namespace tolvane::settings {

constexpr char kSystem[] = "System";
constexpr char kCheckURL[] = "CheckURL";
constexpr char kUsername[] = "Username";
// [System] keys of the https and address family choices, which the user writes by hand.
constexpr char kCAFile[] = "CAFile";
constexpr char kAddressFamily[] = "AddressFamily";
constexpr char kTimer[] = "Timer";
constexpr char kInterval[] = "Interval";
constexpr char kCheckURLSection[] = "CheckURL";
constexpr char kUserSection[] = "User";
constexpr char kCount[] = "Count";

constexpr std::int32_t kDefaultInterval = 60;

// The most entries read of a remembered list. A damaged Count of millions would otherwise
// keep the program from ever starting.
constexpr std::int32_t kMaxListEntries = 10000;

}  // namespace tolvane::settings
