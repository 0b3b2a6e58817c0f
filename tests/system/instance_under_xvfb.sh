#!/usr/bin/env bash
# Real processes on a real X server with a tray: the unattended start runs hidden, a second
# start for the same settings file brings it forward and ends, and SIGTERM saves and ends.
# Usage: instance_under_xvfb.sh PATH_TO_TOLVANE ARTEFACT_DIR
source "$(dirname "$0")/lib.sh"
program=$1
artefacts=$2
mkdir -p "$artefacts"
start_service
start_desktop
start_tray

cp "$program" "$work/tolvane"
"$work/tolvane" /I60 /Nalice "/U$service_url" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for "queries | grep -qx 'get=alice'" 300
if xdotool search --onlyvisible --name '実行中' >/dev/null 2>&1; then
  echo "the unattended start shows its window" >&2
  exit 1
fi

# The menu entry's start: no values of its own.
timeout 20 "$work/tolvane" >"$work/second.log" 2>&1 || {
  echo "the second start did not end by itself (status $?)" >&2
  exit 1
}
wait_for "xdotool search --onlyvisible --name '実行中'" 300
kill -0 "$first"
import -window root "$artefacts/instance.png"

# The session's end as a signal: the settings are saved and the program ends by itself.
rm -f "$work/tolvane.ini"
kill -TERM "$first"
status=0
for ((i = 0; i < 100; i++)); do
  kill -0 "$first" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$first" 2>/dev/null; then
  echo "SIGTERM did not end the program within ten seconds" >&2
  exit 1
fi
wait "$first" || status=$?
[ "$status" -eq 0 ] || { echo "ended with status $status" >&2; exit 1; }
grep -q '^Username=alice' "$work/tolvane.ini" || {
  echo "SIGTERM left no saved settings" >&2
  exit 1
}
echo "instance under Xvfb: ok"
