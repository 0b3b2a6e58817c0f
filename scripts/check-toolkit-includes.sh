#!/usr/bin/env bash
# Fails when a file outside the window-system backends includes a toolkit header, and when
# it cannot tell (the files cannot be listed or read): a check that cannot look must not pass.
# Windows headers may also appear in the Windows twins of system code (*_win32.cpp in
# text/, ini/, http/, autorun/, platform/ and cli/), in their tests (tests/**/*_win32_test.cpp) and in the tests' own
# Windows twins (tests/**/*_win32.cpp). The program's window tests reach a toolkit only
# through their two drivers, the backends' contract tests only through their two harnesses.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]*|Qt[A-Za-z]*/[^>"]*|windows\.h|winsock2?\.h|ws2tcpip\.h|shellapi\.h)[>"]'
if ! listed=$(git ls-files -co --exclude-standard -- '*.h' '*.cpp' '*.hpp' '*.cc'); then
  echo "cannot list the source files of $PWD: not a git checkout" >&2
  exit 2
fi
if [ -z "$listed" ]; then
  echo "no source files found in $PWD" >&2
  exit 2
fi
files=()
while IFS= read -r file; do
  # A file deleted but not yet removed from the index is gone, not unreadable.
  [ -f "$file" ] && files+=("$file")
done < <(grep -v -E '^(platform/qt|platform/win32|tests/platform/qt|tests/platform/win32|tests/system|bench)/' <<<"$listed" \
  | grep -v -E '^tests/app/(qt|win32)_window_driver\.cpp$' \
  | grep -v -E '^tests/platform/backend_harness_qt\.cpp$' \
  | grep -v -E '^(text|ini|http|autorun|platform|cli)/[a-z0-9_]+_win32\.cpp$' \
  | grep -v -E '^tests/[a-z0-9_/]+_win32(_test)?\.cpp$' || true)
status=0
hits=""
if [ "${#files[@]}" -gt 0 ]; then
  hits=$(grep -n -i -E "$pattern" -- "${files[@]}") || status=$?
fi
if [ "$status" -gt 1 ]; then
  echo "cannot read the source files of $PWD" >&2
  exit 2
fi
if [ -n "$hits" ]; then
  echo "toolkit headers outside platform/qt and platform/win32:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "no toolkit include outside the backends"
