#!/usr/bin/env bash
# On-demand benchmark of https (not part of the tests): tolvane-cli get against curl -s and
# against a minimal client on the same TLS library, on a loopback lighttpd with TLS, each
# verifying the same certificate through a private CA file. Adds its rows to bench/RESULTS.md.
#   bash bench/https.sh            (RUNS=… repeats each, 100 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${RUNS:-100}
commit=$(git describe --always --dirty)

# A desktop sets no SSL_CERT_FILE: OpenSSL then finds the system's certificates in their
# hashed folder, one as a chain needs it. Naming the bundle file makes each client parse it
# whole, which alone takes longer than the request.
unset SSL_CERT_FILE

cmake --preset default >/dev/null
cmake --build build/default --target tolvane-cli
out=$root/build/bench
mkdir -p "$out"
cc -O2 -Wall -Wextra -Werror -o "$out/measure" bench/measure.c
cc -O2 -Wall -Wextra -Werror -o "$out/minimal_tls_get" bench/minimal_tls_get.c -lssl -lcrypto
cli=$root/build/default/bin/tolvane-cli
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj "/CN=Bench CA" \
  -addext "basicConstraints=critical,CA:TRUE" -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" \
  -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName=DNS:localhost\n' >"$work/ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
  -days 2 -extfile "$work/ext" -out "$work/server.crt" 2>/dev/null
cat "$work/server.crt" "$work/server.key" >"$work/server.pem"
mkdir -p "$work/www"
printf '203.0.113.7,abc\r\n' >"$work/www/r.txt"
port=$((20000 + RANDOM % 40000))
cat >"$work/lighttpd.conf" <<CONF
server.modules = ("mod_openssl")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$work/www"
ssl.engine = "enable"
ssl.pemfile = "$work/server.pem"
CONF
lighttpd -D -f "$work/lighttpd.conf" &
server_pid=$!
url=https://localhost:$port/r.txt
for _ in $(seq 50); do curl -sf --cacert "$work/ca.pem" "$url" >/dev/null && break; sleep 0.1; done
: >"$work/empty.ini"

declare -A wall peak
one_shot() {
  local name=$1 w c m status=0
  shift
  "$out/measure" "$@" >/dev/null 2>"$work/measure.err" || status=$?
  [ "$status" = 0 ] || { echo "bench: exit status $status from: $*" >&2; exit 1; }
  read -r w c m < <(tail -1 "$work/measure.err")
  wall[$name]=$((${wall[$name]:-0} + w))
  ((m > ${peak[$name]:-0})) && peak[$name]=$m
  return 0
}
echo "== get over https: $runs runs each, interleaved"
for _ in $(seq "$runs"); do
  one_shot tolvane "$cli" get --url "$url" --name alice --config "$work/empty.ini" --ca-file "$work/ca.pem"
  one_shot curl curl -s --cacert "$work/ca.pem" "$url?get=alice"
  one_shot minimal "$out/minimal_tls_get" "$url?get=alice" "$work/ca.pem"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v t="$1" -v n="$runs" 'BEGIN { printf "%.2f", t / n / 1000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.2f", k / 1024 }'; }
rows=$(cat <<ROWS

## https

Written by \`bash bench/https.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg); commit $commit.
$runs runs of each, interleaved, against lighttpd with TLS on 127.0.0.1; each client verifies the server's certificate through the same private CA file (OpenSSL $(openssl version | cut -d' ' -f2)), with no SSL_CERT_FILE set.

| Measure | Tolvane | Baseline | Ratio |
|---|---|---|---|
| \`get\` over https, wall time, ms per run, vs the minimal OpenSSL client | $(ms "${wall[tolvane]}") | $(ms "${wall[minimal]}") | $(ratio "${wall[tolvane]}" "${wall[minimal]}") |
| \`get\` over https, wall time, ms per run, vs \`curl -s\` | $(ms "${wall[tolvane]}") | $(ms "${wall[curl]}") | $(ratio "${wall[tolvane]}" "${wall[curl]}") |
| \`get\` over https, peak memory, MiB, vs the minimal OpenSSL client | $(mib "${peak[tolvane]}") | $(mib "${peak[minimal]}") | $(ratio "${peak[tolvane]}" "${peak[minimal]}") |
| \`get\` over https, peak memory, MiB, vs \`curl -s\` | $(mib "${peak[tolvane]}") | $(mib "${peak[curl]}") | $(ratio "${peak[tolvane]}" "${peak[curl]}") |
ROWS
)
echo "$rows"
# The section replaces an earlier one of its own; the rest of the file stays.
python3 - "$root/bench/RESULTS.md" "$rows" <<'PY'
import re, sys
path, rows = sys.argv[1], sys.argv[2]
text = open(path).read()
text = re.sub(r"\n## https\n.*?(?=\n## |\Z)", "", text, flags=re.S)
open(path, "w").write(text.rstrip("\n") + "\n" + rows + "\n")
PY
