#!/usr/bin/env bash
# Fails when a Windows program imports a DLL that is not Windows' own (a compiler's run-time
# library, say), which a user's machine would lack: check-windows-imports.sh OBJDUMP EXE…
set -euo pipefail
objdump=$1
shift
# The system's DLLs the programs may use; anything else is a missing file on a user's machine.
allowed='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|comctl32|comdlg32|ole32|oleaut32|uxtheme|shcore|dwmapi|imm32|ws2_32|version|msvcrt|bcrypt|crypt32|secur32|iphlpapi|winmm|ntdll)\.dll$'
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  if [ -z "$dlls" ]; then
    echo "$program: no imports found" >&2
    status=1
  fi
  for dll in $dlls; do
    if ! [[ $dll =~ $allowed ]]; then
      echo "$program imports $dll, which is not part of Windows" >&2
      status=1
    fi
  done
  echo "$program: $(echo $dlls)"
done
exit $status
