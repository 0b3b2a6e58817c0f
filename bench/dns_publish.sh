#!/usr/bin/env bash
# On demand, never in the tests: what publishing in DNS costs tolvane-service's set, through
# lighttpd, against today's set (no configuration) in the same run: a set that publishes (a
# name not yet in the zone), and one whose address is already published (which sends
# nothing), at 1 and 8 concurrent clients; and the time of a set while the DNS server is
# down, against the bound. BIND 9 runs the zone; everything binds 127.0.0.1. Prints the
# table and keeps it in bench/RESULTS.md.
#   bash bench/dns_publish.sh    (each cell is 100 sets of 100 names; DOWN=… sets with the
#                                 server down, 5 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
down_sets=${DOWN:-5}
commit=$(git describe --always --dirty)

cmake --preset default >/dev/null
cmake --build build/default --target tolvane-service
out=$root/build/bench
mkdir -p "$out"
cc -O2 -Wall -Wextra -Werror -pthread -o "$out/http_load" bench/http_load.c

# The system tests' helpers start lighttpd and named and stop them, each by its PID.
export TOLVANE_SERVICE=$root/build/default/bin/tolvane-service
source tests/system/lib.sh
source tests/system/dns_servers.sh
make_dns_key
start_named
chmod 640 "$work/dns/update.key"
cat >"$work/dns/service.conf" <<CONF
zone = $dns_zone
primary = 127.0.0.1
port = $dns_port
key-file = $work/dns/update.key
CONF

# Two services, one with the configuration and one without, each behind its own lighttpd.
start_service lighttpd
plain_port=${service_url#http://127.0.0.1:}
plain_port=${plain_port%%/*}
work_plain=$work
service_config=$work/dns/service.conf
work=$work/publishing
mkdir -p "$work"
start_service lighttpd
publishing_port=${service_url#http://127.0.0.1:}
publishing_port=${publishing_port%%/*}
work=$work_plain

# rate PORT CLIENTS PATH: sets per second of 100 requests.
rate() {
  local rps failed
  read -r rps failed < <("$out/http_load" "$1" "$2" 100 "$3" || true)
  [ "$failed" = 0 ] || { echo "bench: $failed of 100 sets failed on port $1" >&2; exit 1; }
  echo "$rps"
}
declare -A sets
for clients in 1 8; do
  # New names: today's set records them; with publishing, each also sends an UPDATE.
  sets[plain_new.$clients]=$(rate "$plain_port" "$clients" "/cgi-bin/register.cgi?set=c${clients}n%d")
  sets[publish.$clients]=$(rate "$publishing_port" "$clients" "/cgi-bin/register.cgi?set=c${clients}n%d")
  # The same names again: nothing changed, so nothing is sent.
  sets[plain_again.$clients]=$(rate "$plain_port" "$clients" "/cgi-bin/register.cgi?set=c${clients}n%d")
  sets[published.$clients]=$(rate "$publishing_port" "$clients" "/cgi-bin/register.cgi?set=c${clients}n%d")
done
[ "$(dig +short @127.0.0.1 -p "$dns_port" c1n99.$dns_zone A)" = 127.0.0.1 ] ||
  { echo "bench: the sets did not publish" >&2; exit 1; }

# The DNS server down: each set waits for an answer that never comes, up to the bound.
kill "$named_pid"
wait "$named_pid" || true
total_ms=0
for ((i = 0; i < down_sets; i++)); do
  started=$(date +%s%N)
  reply=$(curl -s "http://127.0.0.1:$publishing_port/cgi-bin/register.cgi?set=down$i")
  total_ms=$((total_ms + ($(date +%s%N) - started) / 1000000))
  [[ "$reply" == *"DNS not updated: no answer"* ]] || { echo "bench: $reply" >&2; exit 1; }
done

table=$(
  echo "| Measure | With publishing | Today's set | Ratio (time per set) |"
  echo "|---|---|---|---|"
  for clients in 1 8; do
    awk -v c="$clients" -v p="${sets[publish.$clients]}" -v b="${sets[plain_new.$clients]}" \
      'BEGIN { printf "| set that publishes, %d client(s), sets/s | %.0f | %.0f | %.2f |\n", c, p, b, b / p }'
    awk -v c="$clients" -v p="${sets[published.$clients]}" -v b="${sets[plain_again.$clients]}" \
      'BEGIN { printf "| set already published, %d client(s), sets/s | %.0f | %.0f | %.2f |\n", c, p, b, b / p }'
  done
  awk -v t="$total_ms" -v n="$down_sets" \
    'BEGIN { printf "| set with the DNS server down, ms per set, against the bound | %.0f | 3000 (bound) | %.2f |\n", t / n, t / n / 3000 }'
)
echo "$table"

results=bench/RESULTS.md
section="## Publishing in DNS"
{
  # This section's old text goes; every other section stays where it is.
  awk -v s="$section" '$0 == s { skip = 1; next } skip && /^## / { skip = 0 } !skip { print }' "$results" |
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
  echo
  echo "$section"
  echo
  echo "Measured by bench/dns_publish.sh at $commit on $(nproc) cores: tolvane-service behind"
  echo "lighttpd on 127.0.0.1, with and without a configuration that publishes to BIND 9 on"
  echo "127.0.0.1, in the same run; 100 sets a cell, each on a new HTTP/1.0 connection."
  echo "A ratio is the time per set with publishing over today's (for the server down: over"
  echo "the bound)."
  echo
  echo "$table"
} >"$work/results"
cp "$work/results" "$results"
