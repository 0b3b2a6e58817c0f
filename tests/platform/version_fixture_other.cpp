// An object file whose version table has only an English string table, as a program
// built for another language would carry.
#include "platform/version_table.h"

[[gnu::used, gnu::section(TOLVANE_VERSION_SECTION)]] const char kOtherLanguageVersionTable[] =
    "\\StringFileInfo\\040904B0\\FileDescription\0"
    "Other\0"
    "\\StringFileInfo\\040904B0\\FileVersion\0"
    "9.8.7.6\0"
    "\\StringFileInfo\\040904B0\\LegalCopyright\0"
    "Copyright (C) Somebody else\0"
    "\\VarFileInfo\\Translation\0"
    "0409 04B0\0";
