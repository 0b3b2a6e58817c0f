// The switches /I, /N and /U and when they ask for an unattended start.
#pragma once

#include <vector>

#include "settings/user_data.h"

namespace tolvane::autorun {

// Reads the switches /I (interval), /N (user name) and /U (check URL) into data, each
// parameter trimmed of its codes 32 and below first; a later switch of a letter replaces
// an earlier one. Returns how many I and N switches there were. An /I value that is not a
// whole number leaves the interval as it was and is reported through badInterval.
int ReadSwitches(const std::vector<AnsiString>& params, tyUserData& data, bool& badInterval);

// Whether the switches ask for an unattended start that can run.
bool IsUnattendedStart(int count, const tyUserData& data);

}  // namespace tolvane::autorun
