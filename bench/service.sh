#!/usr/bin/env bash
# On demand, never in the tests: requests per second of tolvane-service's set and get through
# lighttpd at 1, 8 and 50 concurrent clients, beside the same lighttpd running a CGI program
# that prints a constant line (the CGI floor), the same program linked with SQLite as the
# service links it (what loading and relocating that library costs every request), and serving
# a static file. Prints the table and keeps it in bench/RESULTS.md in place of its earlier
# one, the rest of the file as it was. lighttpd binds 127.0.0.1.
#   bash bench/service.sh        (REQUESTS=… per measure, 1000 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
requests=${REQUESTS:-1000}
commit=$(git describe --always --dirty)

cmake --preset default >/dev/null
cmake --build build/default --target tolvane-service
out=$root/build/bench
mkdir -p "$out"
cc -O2 -Wall -Wextra -Werror -pthread -o "$out/http_load" bench/http_load.c
cc -O2 -Wall -Wextra -Werror -o "$out/constant.cgi" bench/constant.c
cc -O2 -Wall -Wextra -Werror -o "$out/constant-sqlite.cgi" bench/constant.c -Wl,--no-as-needed \
  -lsqlite3

work=$(mktemp -d)
server=
trap '[ -z "$server" ] || { kill "$server"; wait "$server" || true; }; rm -rf "$work"' EXIT
mkdir -p "$work/www/cgi-bin"
cp build/default/bin/tolvane-service "$work/www/cgi-bin/register.cgi"
cp "$out/constant.cgi" "$out/constant-sqlite.cgi" "$work/www/cgi-bin/"
echo "127.0.0.1,2027-01-15T08:00:00Z" >"$work/www/static.txt"
port=$((20000 + RANDOM % 40000))
cat >"$work/lighttpd.conf" <<CONF
server.modules = ("mod_cgi", "mod_setenv")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$work/www"
server.errorlog = "$work/error.log"
server.max-connections = 1024
cgi.assign = (".cgi" => "")
setenv.add-environment = ("TOLVANE_SERVICE_DB" => "$work/records.db")
CONF
lighttpd -D -f "$work/lighttpd.conf" &
server=$!
for _ in $(seq 50); do curl -s "http://127.0.0.1:$port/static.txt" >/dev/null && break; sleep 0.1; done
# Every name recorded once, so that each get finds its record.
"$out/http_load" "$port" 8 100 '/cgi-bin/register.cgi?set=n%d' >/dev/null

declare -A rate
for clients in 1 8 50; do
  for what in set get floor sqlite static; do
    case $what in
      set | get) path="/cgi-bin/register.cgi?$what=n%d" ;;
      floor) path=/cgi-bin/constant.cgi ;;
      sqlite) path=/cgi-bin/constant-sqlite.cgi ;;
      static) path=/static.txt ;;
    esac
    read -r rps failed < <("$out/http_load" "$port" "$clients" "$requests" "$path" || true)
    [ "$failed" = 0 ] || { echo "$what at $clients clients: $failed failed" >&2; exit 1; }
    rate[$what.$clients]=$rps
  done
done

table=$(
  echo "| Clients | set, req/s | get, req/s | CGI floor, req/s | floor linking SQLite, req/s | static file, req/s | set / floor, time per request | get / floor, time per request | floor linking SQLite / floor, time per request |"
  echo "|---|---|---|---|---|---|---|---|---|"
  for clients in 1 8 50; do
    awk -v c="$clients" -v s="${rate[set.$clients]}" -v g="${rate[get.$clients]}" \
      -v f="${rate[floor.$clients]}" -v l="${rate[sqlite.$clients]}" -v t="${rate[static.$clients]}" \
      'BEGIN { printf "| %d | %.0f | %.0f | %.0f | %.0f | %.0f | %.2f | %.2f | %.2f |\n", c, s, g, f, l, t, f / s, f / g, f / l }'
  done
)
echo "$table"

section="## Registration service through lighttpd"
{
  echo "$section"
  echo
  echo "Measured by bench/service.sh at $commit on $(nproc) cores: $requests requests per cell, each"
  echo "on a new HTTP/1.0 connection to 127.0.0.1; the database on $(df -T "$work" | awk 'NR == 2 { print $2 }') (WAL, synchronous=NORMAL)."
  echo "A ratio is the service's time per request over the CGI floor's (aim: 1.5 or less)."
  echo
  echo "$table"
} >"$work/section"
# The section replaces an earlier one of its own where that stood; the rest of the file stays.
python3 - bench/RESULTS.md "$work/section" <<'PY'
import re, sys
path, section = sys.argv[1], open(sys.argv[2]).read().strip("\n")
text = open(path).read()
pattern = re.compile(r"^## Registration service through lighttpd\n.*?(?=^## |\Z)", re.S | re.M)
if pattern.search(text):
    text = pattern.sub(lambda _: section + "\n\n", text, count=1)
else:
    text = text.rstrip("\n") + "\n\n" + section + "\n"
open(path, "w").write(text.rstrip("\n") + "\n")
PY
