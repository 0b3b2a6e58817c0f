#!/usr/bin/env bash
# Fails when a file outside the window-system backends includes a toolkit header.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]*|Qt[A-Za-z]*/[^>"]*|windows\.h|winsock2?\.h|ws2tcpip\.h|shellapi\.h)[>"]'
hits=$(git ls-files -co --exclude-standard -- '*.h' '*.cpp' '*.hpp' '*.cc' 2>/dev/null \
  | grep -v -E '^(platform/qt|platform/win32|tests/qt|tests/win32|tests/form|tests/system)/' \
  | xargs -r grep -n -i -E "$pattern" || true)
if [ -n "$hits" ]; then
  echo "toolkit headers outside platform/qt and platform/win32:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "no toolkit include outside the backends"
