#!/usr/bin/env bash
# tolvane-cli run sends the pair at once, prints one line for it, and ends cleanly on
# SIGTERM between requests.
# Usage: cli_run_against_lighttpd.sh PATH_TO_TOLVANE_CLI
source "$(dirname "$0")/lib.sh"
cli=$1
start_service

: >"$work/empty.ini"
"$cli" run --interval 1 --name alice --url "$service_url" --config "$work/empty.ini" \
  >"$work/out" 2>"$work/err" &
run=$!
pids+=("$run")
wait_for "[ \$(wc -l < '$work/out') -ge 1 ]" 300
# lighttpd writes its access log a moment after the reply.
wait_for "[ \"\$(queries | grep alice | head -n 2 | tr '\n' ' ')\" = 'set=alice get=alice ' ]" 50
service_admin show alice | grep -q $'^alice\tIPv4\t127.0.0.1\t'
line=$(head -n 1 "$work/out")
case "$line" in
  "最終更新 "*$'\t'"127.0.0.1,"*$'\t'"127.0.0.1") ;;
  *) echo "unexpected line: $(printf %q "$line")" >&2; exit 1 ;;
esac

kill -TERM "$run"
wait_for "! kill -0 $run" 300
status=0
wait "$run" || status=$?
[ "$status" = 0 ] || { echo "run ended with $status: $(cat "$work/err")" >&2; exit 1; }
echo "tolvane-cli run against lighttpd: ok"
