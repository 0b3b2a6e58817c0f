#!/usr/bin/env bash
# Builds Tolvane and runs every test: the README's install routes, the unit, window and
# system tests, then the unit and window tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, a short, repeatable run of each fuzz target (clang's
# libFuzzer), then the Windows builds: x64 with its tests under Wine, x86 built and its
# imports checked.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
# First the README's install routes, which from a fresh clone build only what they build.
bash scripts/check-install-routes.sh
cmake --preset default
cmake --build --preset default
ctest --preset default -j2
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j2
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz -j2
cmake --preset windows-x64
cmake --build --preset windows-x64
ctest --preset windows-x64 -j2
cmake --preset windows-x86
cmake --build --preset windows-x86
bash scripts/check-windows-imports.sh i686-w64-mingw32-objdump build/windows-x86/bin/*.exe
