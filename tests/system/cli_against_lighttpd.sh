#!/usr/bin/env bash
# tolvane-cli registers and looks up an address at a real web server on 127.0.0.1.
# Usage: cli_against_lighttpd.sh PATH_TO_TOLVANE_CLI
source "$(dirname "$0")/lib.sh"
cli=$1
start_service

out=$("$cli" set --url "$service_url" --name alice)
[ "$out" = $'OK\r' ] || { echo "set printed: $(printf %q "$out")" >&2; exit 1; }

out=$("$cli" get --url "$service_url" --name alice)
[ "$out" = "127.0.0.1" ] || { echo "get printed: $(printf %q "$out")" >&2; exit 1; }

out=$("$cli" get --url "$service_url" --name nobody)
[ "$out" = "" ] || { echo "unknown name printed: $(printf %q "$out")" >&2; exit 1; }

status=0
"$cli" get --url "${service_url%/*}/missing.cgi" --name alice > "$work/out" 2> "$work/err" || status=$?
[ "$status" = 1 ] && grep -q 404 "$work/err" || { echo "404 gave $status: $(cat "$work/err")" >&2; exit 1; }
echo "tolvane-cli against lighttpd: ok"
