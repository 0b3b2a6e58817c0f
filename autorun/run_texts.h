// The texts of an automatic run: the caption while running and the last update.
#pragma once

#include <cstdint>

#include "autorun/clock.h"
#include "text/ansi_string.h"

namespace tolvane::autorun {

// The caption, title and tip while running: "間隔 N分で実行中．．．".
AnsiString RunningText(std::int32_t interval);

// "最終更新 yyyy年mm月dd日 hh時nn分ss秒", every number padded with zeros.
AnsiString LastUpdateText(const TDateTime& time);

}  // namespace tolvane::autorun
