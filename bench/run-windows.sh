#!/usr/bin/env bash
# Windows figures, on demand (not part of the tests): builds Tolvane.exe, tolvane-cli.exe and
# a bare Win32 window with the same controls in one run with the mingw-w64 toolchain, then
# measures the window's start and memory under Wine on its own Xvfb desktop (window manager
# and notification area), side by side with the bare window, and the size of the stripped
# executables. Keeps its table at the end of bench/RESULTS.md.
#   bash bench/run-windows.sh    (STARTS=… window starts each, 10 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
starts=${STARTS:-10}

cmake --preset windows-x64 >/dev/null
cmake --build build/windows-x64 --target tolvane tolvane-cli bench_bare_window_win32
work=$(mktemp -d)
pids=()
export WINEPREFIX=$root/build/windows-x64/bench-wine WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=,winedbg.exe=d" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
cleanup() {
  wineserver -k 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# wait_until TENTHS COMMAND: true once COMMAND succeeds, false after TENTHS tenths of a second.
wait_until() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/xvfb.log" &
pids+=($!)
wait_until 300 test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
wait_until 300 xdotool getdisplaygeometry
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_until 300 wmctrl -m
trayer --edge bottom --height 32 >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_until 300 xdotool search --classname trayer

# One wineserver for the whole run, so that no start pays for starting Wine's services.
mkdir -p "$WINEPREFIX"
wineserver -f -p >"$work/wineserver.log" 2>&1 &
pids+=($!)
timeout 300 wine wineboot --init >"$work/wineboot.log" 2>&1 </dev/null

app=$work/app
mkdir -p "$app"
cp build/windows-x64/bin/Tolvane.exe build/windows-x64/bin/tolvane-cli.exe "$app/"
cp build/windows-x64/bench/bench_bare_window_win32.exe "$app/BareWindow.exe"

# start_window NAME EXE: starts the window, takes the time until it is on the screen and its
# peak resident memory in its first second there, then stops it. Both windows have the
# title "Tolvane Version …" and only one is up at a time.
declare -A wall peak
start_window() {
  local name=$1 exe=$2 begin end pid hwm
  begin=$(date +%s%N)
  wine "$exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 3000); do
    xdotool search --onlyvisible --name '^Tolvane Version' >/dev/null 2>&1 && break
    sleep 0.01
  done
  end=$(date +%s%N)
  xdotool search --onlyvisible --name '^Tolvane Version' >/dev/null ||
    { echo "$name: no window within 30 s" >&2; return 1; }
  sleep 1
  hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  wait_until 100 sh -c "! xdotool search --onlyvisible --name '^Tolvane Version'"
  wall[$name]=$((${wall[$name]:-0} + (end - begin) / 1000))
  ((hwm > ${peak[$name]:-0})) && peak[$name]=$hwm
  return 0
}

echo "== window under Wine: one start each to warm up, then $starts each, interleaved"
start_window warm "$app/Tolvane.exe"
start_window warm "$app/BareWindow.exe"
for _ in $(seq "$starts"); do
  start_window tolvane "$app/Tolvane.exe"
  start_window bare "$app/BareWindow.exe"
done

declare -A size
for exe in Tolvane tolvane-cli BareWindow; do
  x86_64-w64-mingw32-strip -o "$work/$exe.stripped.exe" "$app/$exe.exe"
  size[$exe]=$(stat -c %s "$work/$exe.stripped.exe")
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.2f", t / n / 1000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.2f", k / 1024 }'; }
kib() { awk -v b="$1" 'BEGIN { printf "%.0f", b / 1024 }'; }
table=$(
  cat <<TABLE
| Measure | Tolvane | Baseline | Ratio |
|---|---|---|---|
| Tolvane.exe start to window on screen, ms, vs a bare Win32 window | $(ms "${wall[tolvane]}" "$starts") | $(ms "${wall[bare]}" "$starts") | $(ratio "${wall[tolvane]}" "${wall[bare]}") |
| Tolvane.exe peak memory, MiB, vs a bare Win32 window | $(mib "${peak[tolvane]}") | $(mib "${peak[bare]}") | $(ratio "${peak[tolvane]}" "${peak[bare]}") |
| Tolvane.exe stripped size, KiB, vs a bare Win32 window | $(kib "${size[Tolvane]}") | $(kib "${size[BareWindow]}") | $(ratio "${size[Tolvane]}" "${size[BareWindow]}") |
| tolvane-cli.exe stripped size, KiB, vs a bare Win32 window | $(kib "${size[tolvane-cli]}") | $(kib "${size[BareWindow]}") | $(ratio "${size[tolvane-cli]}" "${size[BareWindow]}") |
TABLE
)
linux=$(sed '/^## Windows/,$d' bench/RESULTS.md 2>/dev/null || true)
{
  [ -n "$linux" ] && printf '%s\n\n' "$linux"
  echo "## Windows, under Wine"
  echo
  echo "Written by \`bash bench/run-windows.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), $(wine --version), load $(cut -d' ' -f1-3 /proc/loadavg); commit $(git describe --always --dirty)."
  echo "Executables cross-built with the windows-x64 preset (static, stripped copies measured); $starts window starts each, interleaved, on Xvfb with openbox and trayer."
  echo "The start runs until the window is mapped on the screen, which Wine paints at once; peak memory is the largest resident set within a second of that."
  echo
  echo "$table"
} >"$work/RESULTS.md"
cp "$work/RESULTS.md" bench/RESULTS.md
echo
echo "$table"
