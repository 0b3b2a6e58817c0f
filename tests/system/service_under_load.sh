#!/usr/bin/env bash
# tolvane-service through lighttpd under load: 50 clients at once sending 2000 sets and gets
# for 100 names lose no set, answer every get with an address recorded for its name, and
# answer no 5xx; then the service is killed again and again while it writes, and the
# database still opens, is whole, and holds every record that was acknowledged.
# Usage: service_under_load.sh
source "$(dirname "$0")/lib.sh"
start_service lighttpd
mkdir -p "$work/replies"

# One curl config entry per request, each from its own loopback address, its reply in a file
# named after its number: N set|get NAME ADDRESS.
request() {
  [ "$1" = 0 ] || [ "$1" = k0 ] || echo next
  printf 'url = "%s?%s=%s"\ninterface = "%s"\noutput = "%s/replies/%s"\nwrite-out = "%%{http_code}\\n"\n' \
    "$service_url" "$2" "$3" "$4" "$work" "$1"
}
plan="$work/plan"
: >"$plan"
for ((i = 0; i < 2000; i++)); do
  name=n$((i % 100))
  # Each name's sets come from four addresses; its first set leads the queue.
  address=127.1.$((i % 100)).$(((i / 100) % 4 + 1))
  if ((i < 100 || i % 2 == 0)); then verb=set; else verb=get; fi
  echo "$i $verb $name $address" >>"$plan"
done
while read -r n verb name address; do request "$n" "$verb" "$name" "$address"; done <"$plan" >"$work/load.curl"

started=$(date +%s%N)
curl -s --parallel --parallel-max 50 -K "$work/load.curl" >"$work/codes" \
  2>"$work/curl.log" || true
echo "2000 requests, 50 at once: $((($(date +%s%N) - started) / 1000000)) ms"
fail() { echo "$*" >&2; exit 1; }
[ "$(grep -c . "$work/codes")" = 2000 ] || fail "$(grep -c . "$work/codes") replies"
! grep -q '^5' "$work/codes" || fail "5xx: $(sort "$work/codes" | uniq -c)"
not_found=0
while read -r n verb name address; do
  read -r reply <"$work/replies/$n"
  reply=${reply%$'\r'}
  case "$verb:$reply" in
    "set:OK $name = $address (IPv4) at "*) ;;
    "get:127.1.${name#n}."[1-4]",20"*) ;;
    # Only a get that overtook every set of its name.
    "get:no address is recorded under this name") not_found=$((not_found + 1)) ;;
    *) fail "request $n ($verb $name from $address) answered: $reply" ;;
  esac
done <"$plan"
[ "$not_found" -lt 50 ] || fail "$not_found gets found no address"
[ "$(sqlite3 "$service_db" 'PRAGMA integrity_check')" = ok ] || fail "the database is damaged"
[ "$(sqlite3 "$service_db" 'SELECT count(*) FROM records')" = 100 ] || fail "not 100 records"
# Every name holds the address of one of its own sets.
[ "$(service_admin list | awk -F'\t' '{ split($3, a, "."); if ("n" a[3] != $1) print }')" = "" ] ||
  fail "a name holds another name's address: $(service_admin list)"

# Killed while it writes: each set of a new name, and the service's processes killed by
# their PIDs now and then while the sets run.
server_pid=${pids[-1]}
# A round sends 400 sets of new names and kills the service's processes for as long as the
# sets run. A set takes a few milliseconds, so a round may end before a kill lands: rounds
# go on, a bounded number of them, until one has.
killed=0
acknowledged=0
for ((round = 0; round < 10 && killed == 0; round++)); do
  for ((i = 0; i < 400; i++)); do echo "$i set r${round}k$i 127.2.$((i / 200)).$((i % 200 + 1))"; done >"$plan"
  while read -r n verb name address; do request "r${round}k$n" "$verb" "$name" "$address"; done <"$plan" >"$work/kill.curl"
  curl -s --parallel --parallel-max 20 -K "$work/kill.curl" >"$work/codes" \
    2>"$work/curl.log" &
  client=$!
  while kill -0 "$client" 2>/dev/null; do
    for child in $(pgrep -P "$server_pid" || true); do
      kill -KILL "$child" 2>/dev/null && killed=$((killed + 1))
    done
  done
  wait "$client" || true
  [ "$(sqlite3 "$service_db" 'PRAGMA integrity_check')" = ok ] || fail "a kill damaged the database"
  declare -A kept=()
  while IFS=$'\t' read -r name family address _; do kept[$name]=$address; done < <(service_admin list)
  while read -r n verb name address; do
    reply=
    [ ! -s "$work/replies/r${round}k$n" ] || read -r reply <"$work/replies/r${round}k$n"
    [[ "$reply" == "OK $name = $address "* ]] || continue
    acknowledged=$((acknowledged + 1))
    [ "${kept[$name]:-}" = "$address" ] || fail "$name was acknowledged and is lost"
  done <"$plan"
done
echo "killed $killed service processes in $round rounds; $acknowledged sets acknowledged, all kept"
[ "$killed" -gt 0 ] || fail "no service process was killed"
echo "tolvane-service under load: ok"
