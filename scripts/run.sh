#!/usr/bin/env bash
# Builds Tolvane (its programs and everything `cmake --install build/default` and cpack take,
# but not the tests) and opens its window when there is a desktop to open it on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Configured once; after that Ninja reconfigures by itself when a CMake file changes.
[ -f build/default/CMakeCache.txt ] || cmake --preset default
cmake --build --preset default --parallel "$(nproc)" --target tolvane_install_files
if [ -n "${WAYLAND_DISPLAY:-}" ] || { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  exec build/default/bin/tolvane "$@"
fi
cat >&2 <<'TEXT'
run.sh: built build/default/bin/tolvane, tolvane-cli and tolvane-service.
run.sh: no desktop to open the window on (no WAYLAND_DISPLAY, and no X display answers at
run.sh: DISPLAY); run build/default/bin/tolvane from a desktop session, or use tolvane-cli.
TEXT
