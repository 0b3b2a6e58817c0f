# Cross-builds the Windows x86 programs with Debian's mingw-w64.
set(TOLVANE_MINGW_TRIPLET i686-w64-mingw32)
set(TOLVANE_MINGW_PROCESSOR X86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
