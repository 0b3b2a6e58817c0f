#!/usr/bin/env bash
# Fails when a file outside the window-system backends includes a toolkit header. Windows
# headers may also appear in the Windows twins of system code (*_win32.cpp in platform/rtl
# and cli/) and in their tests (tests/**/*_win32_test.cpp).
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]*|Qt[A-Za-z]*/[^>"]*|windows\.h|winsock2?\.h|ws2tcpip\.h|shellapi\.h)[>"]'
hits=$(git ls-files -co --exclude-standard -- '*.h' '*.cpp' '*.hpp' '*.cc' 2>/dev/null \
  | grep -v -E '^(platform/qt|platform/win32|tests/qt|tests/win32|tests/form|tests/system)/' \
  | grep -v -E '^(platform/rtl/(http/)?|cli/)[a-z0-9_]+_win32\.cpp$' \
  | grep -v -E '^tests/[a-z0-9_/]+_win32_test\.cpp$' \
  | xargs -r grep -n -i -E "$pattern" || true)
if [ -n "$hits" ]; then
  echo "toolkit headers outside platform/qt and platform/win32:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "no toolkit include outside the backends"
