#!/usr/bin/env bash
# A real-time soak of `tolvane-cli run` against a loopback server that fails at random, on
# demand (not in the tests):   bash bench/soak.sh [MINUTES] [SEED]
# Registers every minute for MINUTES (30 by default) and then reports each minute that
# sent no set request, and the run's memory and descriptors, sampled once a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
seed=${2:-1}
cmake --preset default >/dev/null
cmake --build build/default --target tolvane-cli
work=$(mktemp -d)
server_pid= run_pid=
cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python3 bench/fault_server.py "$seed" >"$work/server.log" &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/server.log" ] && break; sleep 0.1; done
port=$(head -1 "$work/server.log")
# An empty settings file: the run takes only what its arguments give.
: >"$work/empty.ini"
build/default/bin/tolvane-cli run /I1 /Nsoak "/Uhttp://127.0.0.1:$port/r.cgi" \
  --config "$work/empty.ini" >"$work/run.log" 2>&1 &
run_pid=$!
start=$(date +%s)
echo "minute rss_kib descriptors"
for minute in $(seq "$minutes"); do
  sleep $((start + minute * 60 - $(date +%s)))
  kill -0 "$run_pid" || { echo "the run ended early:"; cat "$work/run.log"; exit 1; }
  echo "$minute $(awk '/VmRSS/ { print $2 }' /proc/$run_pid/status) $(ls /proc/$run_pid/fd | wc -l)"
done
stop=$(date +%s)
kill -TERM "$run_pid"
for _ in $(seq 20); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
failed=0
if kill -0 "$run_pid" 2>/dev/null; then
  echo "SIGTERM did not end the run within 2 s"
  kill -KILL "$run_pid"
  failed=1
fi
run_pid=

missed=$(awk -v start="$start" -v stop="$stop" '
  NR > 1 && $2 ~ /[?]set=/ { sent[int(($1 - start) / 60)] = 1 }
  END { for (m = 0; m < int((stop - start) / 60); m++) if (!(m in sent)) printf "%d ", m }' "$work/server.log")
echo "faults met: $(awk 'NR > 1 { print $3 }' "$work/server.log" | sort | uniq -c | tr '\n' ' ')"
if [ -n "$missed" ]; then
  echo "minutes without a set request: $missed"
  exit 1
fi
echo "a set request in every one of $(((stop - start) / 60)) minutes"
exit $failed
