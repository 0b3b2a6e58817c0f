#!/usr/bin/env bash
# tolvane-service behind a web server that hosts run, with tolvane-cli as the client: set and
# get of an ASCII and a Japanese name, names with a space, '&', '#' and a second '?' (what the
# server did with each is kept among the artefacts), a secret and the reason of its refusal,
# a bad method, a HEAD, and a database that cannot be used.
# Usage: service_behind_web_server.sh PATH_TO_TOLVANE_CLI lighttpd|apache|nginx ARTEFACT_DIR
source "$(dirname "$0")/lib.sh"
cli=$1
server=$2
artefacts=$3
mkdir -p "$artefacts"
start_service "$server"
fail() { echo "$server: $*" >&2; exit 1; }

# ldns is loaded by a set that publishes, never at the start of every request.
needed=$(readelf -d "$service_program" | grep NEEDED)
[[ "$needed" != *libldns* && "$needed" != *libssl* ]] || fail "the service links: $needed"

# One name: set, get and what the database holds, as the client sends them.
for name in alice 日本語; do
  out=$("$cli" set --url "$service_url" --name "$name") || fail "set $name failed"
  case "$out" in "OK "*" = 127.0.0.1 (IPv4) at "*) ;; *) fail "set $name printed: $out" ;; esac
  out=$("$cli" get --url "$service_url" --name "$name")
  [ "$out" = 127.0.0.1 ] || fail "get $name printed: $out"
  service_admin show "$name" | grep -q "^$name"$'\tIPv4\t127.0.0.1\t' ||
    fail "the database holds for $name: $(service_admin list)"
done
# The Japanese name travelled as its code page 932 bytes (each server's log escapes them).
japanese='^set=(\\x93\\xfa\\x96\{\\x8c\\xea|'$'\x93\xfa\x96\x7b\x8c\xea'')$'
wait_for "queries | grep -qaiE '$japanese'" 50 ||
  fail "the Japanese name arrived as: $(queries | grep -a '^set=' | od -c)"

status=0
"$cli" get --url "$service_url" --name nobody >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] && grep -q 404 "$work/err" || fail "unknown name gave $status: $(cat "$work/err")"

# Names the client sends byte for byte although a URL would not: each is either recorded
# under exactly its name and answered, or refused by the server and recorded nowhere.
report="$artefacts/service-$server-names.txt"
: >"$report"
before=$(service_admin list | wc -l)
for name in "a b" "a&b" "a#b" "a?b" "a=b" "x y&z#w?v"; do
  set_status=0
  "$cli" set --url "$service_url" --name "$name" >"$work/out" 2>"$work/err" || set_status=$?
  if [ "$set_status" = 0 ]; then
    out=$("$cli" get --url "$service_url" --name "$name" 2>&1) || true
    shown=$(service_admin show "$name" 2>&1 | cut -f1,3 | tr '\t' ' ')
    printf '%-12q recorded; get answers %s; the database holds: %s\n' "$name" "$out" "$shown" >>"$report"
    [ "$out" = 127.0.0.1 ] && [ "$shown" = "$name 127.0.0.1" ] || { cat "$report" >&2; fail "$name"; }
    before=$((before + 1))
  else
    printf '%-12q refused by %s: %s\n' "$name" "$server" "$(tr -d '\r' <"$work/err" | head -n 1)" >>"$report"
  fi
done
[ "$(service_admin list | wc -l)" = "$before" ] || { service_admin list >&2; fail "a name was recorded twice or wrongly"; }

# A secret: without it, or with a wrong one, nothing is recorded, and the client says the
# service's reason.
printf 'pass-word\n' | service_admin secret carol >/dev/null
for refused in "carol|this name is protected: send NAME:SECRET" "carol:guess|wrong secret"; do
  name=${refused%%|*}
  status=0
  "$cli" set --url "$service_url" --name "$name" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] && [ "$(cat "$work/err")" = "tolvane-cli: the service answered with HTTP status 403: ${refused#*|}; nothing was recorded" ] ||
    fail "$name gave $status: $(cat "$work/err")"
done
service_admin show carol | grep -q $'^carol\t-\t' || fail "a refused set was recorded"
"$cli" set --url "$service_url" --name "carol:pass-word" >/dev/null 2>"$work/err" ||
  fail "set with the secret: $(cat "$work/err")"
[ "$("$cli" get --url "$service_url" --name carol)" = 127.0.0.1 ] || fail "get carol"

# Only GET and HEAD; a HEAD has the head of a get and no body, and never sets.
[ "$(curl -s -o /dev/null -w '%{http_code}' --data '' "$service_url?set=alice")" = 400 ] || fail "POST"
curl -sI "$service_url?get=alice" | grep -q '^HTTP/1.1 200' || fail "HEAD"
curl -sI "$service_url?set=headless" | grep -q '^HTTP/1.1 405' || fail "HEAD of a set"
! service_admin show headless >/dev/null 2>&1 || fail "a HEAD set headless: $(service_admin list)"

# A database that cannot be opened: a 500 that says so, and the reason in the log that the
# README names for this server.
mv "$work/db" "$work/db.saved"
mkdir -p "$service_db"
reply=$(curl -s -w ' %{http_code}' "$service_url?set=alice")
[ "$reply" = $'the service cannot use its database; nothing was recorded\r\n 500' ] ||
  fail "unusable database answered: $reply"
wait_for "grep -q 'tolvane-service: database $service_db: ' '$service_log'" 50 ||
  fail "$service_log: $(cat "$service_log" 2>&1)"
echo "tolvane-service behind $server: ok ($(wc -l <"$report") odd names in $report)"
