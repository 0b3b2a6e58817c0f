#pragma once

#include "platform/application.h"

namespace tolvane {

// The program from its start to its end: names the help file, sets the title, creates the
// main window, starts an unattended run when asked, and runs the message loop.
int ProgramEntry(TApplication& Application);

}  // namespace tolvane
