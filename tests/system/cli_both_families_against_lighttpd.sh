#!/usr/bin/env bash
# tolvane-cli --family both against the service behind lighttpd on 127.0.0.1 and ::1, under a
# name of both families: one name holds an IPv4 and an IPv6 record, and a family that cannot
# reach the service fails alone, at once.
# Usage: cli_both_families_against_lighttpd.sh PATH_TO_TOLVANE_CLI
dual_stack_name=dual.test
source "$(dirname "$0")/lib.sh"
cli=$1
fail() { echo "$1" >&2; exit 1; }

listen_ipv6=1 start_service
url=${service_url/127.0.0.1/$dual_stack_name}

"$cli" set --url "$url" --name alice --family both >"$work/out" 2>"$work/err" ||
  fail "set over both: $(cat "$work/out" "$work/err")"
grep -qE $'^IPv4\tOK alice = 127\\.0\\.0\\.1 \\(IPv4\\) at [0-9T:Z-]+$' "$work/out" &&
  grep -qE $'^IPv6\tOK alice = ::1 \\(IPv6\\) at [0-9T:Z-]+$' "$work/out" &&
  [ "$(wc -l <"$work/out")" = 2 ] || fail "set printed: $(cat "$work/out")"
service_admin show alice | grep -q $'^alice\tIPv4\t127.0.0.1\t' &&
  service_admin show alice | grep -q $'^alice\tIPv6\t::1\t' ||
  fail "records: $(service_admin show alice)"

out=$("$cli" get --url "$url" --name alice --family both)
[ "$out" = $'IPv4\t127.0.0.1\nIPv6\t::1' ] || fail "get printed: $(printf %q "$out")"

# The same from the settings file.
printf '[System]\r\nCheckURL=%s\r\nUsername=bob\r\nAddressFamily=both\r\n' "$url" >"$work/tolvane.ini"
"$cli" set --config "$work/tolvane.ini" >/dev/null
[ "$("$cli" get --config "$work/tolvane.ini")" = $'IPv4\t127.0.0.1\nIPv6\t::1' ] ||
  fail "get from the settings printed: $("$cli" get --config "$work/tolvane.ini" 2>&1)"

# A service that listens over IPv4 only: the IPv6 request is refused at once (no wait for the
# time-out), named on stderr, and the exit status is the failure's.
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true
listen_ipv6= start_service
url=${service_url/127.0.0.1/$dual_stack_name}
status=0
timeout 10 "$cli" get --url "$url" --name alice --family both >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "IPv4 only gave $status: $(cat "$work/out" "$work/err")"
[ "$(head -n 1 "$work/out")" = $'IPv4\t127.0.0.1' ] &&
  [ "$(tail -n 1 "$work/out")" = $'IPv6\tNG:ネットワークへの接続状況を確認してください' ] ||
  fail "IPv4 only printed: $(cat "$work/out")"
grep -qx 'tolvane-cli: IPv6: NG:ネットワークへの接続状況を確認してください: .*refused' "$work/err" ||
  fail "IPv4 only said: $(cat "$work/err")"
echo "tolvane-cli over both families against lighttpd: ok"
