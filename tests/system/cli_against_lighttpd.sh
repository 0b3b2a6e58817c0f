#!/usr/bin/env bash
# tolvane-cli registers and looks up an address at a real web server on 127.0.0.1.
# Usage: cli_against_lighttpd.sh PATH_TO_TOLVANE_CLI
source "$(dirname "$0")/lib.sh"
cli=$1
start_service

# The reply once, as it came: the service's own line end and no blank line after it.
"$cli" set --url "$service_url" --name alice >"$work/out"
[ "$(wc -l <"$work/out")" = 1 ] && grep -qE $'^OK alice = 127\\.0\\.0\\.1 \\(IPv4\\) at [0-9T:Z-]+\r$' "$work/out" ||
  { echo "set printed: $(od -c "$work/out")" >&2; exit 1; }

out=$("$cli" get --url "$service_url" --name alice)
[ "$out" = "127.0.0.1" ] || { echo "get printed: $(printf %q "$out")" >&2; exit 1; }

# A name the service does not know is its 404, never an empty address.
status=0
"$cli" get --url "$service_url" --name nobody >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] && [ ! -s "$work/out" ] && grep -q 404 "$work/err" ||
  { echo "unknown name gave $status: $(cat "$work/out" "$work/err")" >&2; exit 1; }

status=0
"$cli" get --url "${service_url%/*}/missing.cgi" --name alice > "$work/out" 2> "$work/err" || status=$?
[ "$status" = 1 ] && grep -q 404 "$work/err" || { echo "404 gave $status: $(cat "$work/err")" >&2; exit 1; }

# The conventions of a command line: help and version on stdout, misuse on stderr.
"$cli" --help >"$work/out" 2>"$work/err"
grep -q '^usage: tolvane-cli' "$work/out" && [ ! -s "$work/err" ]
"$cli" --version | grep -qx 'tolvane-cli [0-9.]*'
status=0
"$cli" frobnicate >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 64 ] && [ ! -s "$work/out" ] && grep -q '^usage: tolvane-cli' "$work/err"
status=0
"$cli" get --config "$work/absent.ini" 2>"$work/err" || status=$?
[ "$status" = 64 ] && grep -qx "tolvane-cli: cannot read the settings file $work/absent.ini: .*" "$work/err" ||
  { echo "absent --config gave $status: $(cat "$work/err")" >&2; exit 1; }

# A server that is gone: the NG text, then the cause.
status=0
"$cli" get --url "http://127.0.0.1:1/" --name alice >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] && grep -qx 'tolvane-cli: NG:ネットワークへの接続状況を確認してください: .*refused' "$work/err" ||
  { echo "refused gave $status: $(cat "$work/err")" >&2; exit 1; }
echo "tolvane-cli against lighttpd: ok"
