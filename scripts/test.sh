#!/usr/bin/env bash
# Builds Tolvane and runs every test: the unit, window and system tests, then the unit and
# window tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, then a short,
# repeatable run of each fuzz target (clang's libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
cmake --preset default
cmake --build --preset default
ctest --preset default -j2
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j2
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz -j2
