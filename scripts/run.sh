#!/usr/bin/env bash
# Builds Tolvane and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target tolvane
exec build/default/bin/tolvane "$@"
