// Where the ELF build keeps its version information, for the writer and the reader.
#pragma once

// The executable section that holds the version information on ELF systems. Its content
// is a run of NUL-terminated pairs, each a sub-block path such as
// "\StringFileInfo\041103A4\FileVersion" followed by its value.
#define TOLVANE_VERSION_SECTION ".tolvane.version"
