// The icon a message box shows, as the program asks for it.
#pragma once

namespace tolvane {

enum class BoxIcon { None, Stop, Warning };

}  // namespace tolvane
