# Cross-builds the Windows x64 programs with Debian's mingw-w64.
set(TOLVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(TOLVANE_MINGW_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
