#!/usr/bin/env bash
# tolvane-cli.exe over https under Wine, through Windows' own TLS, against lighttpd with TLS on
# this machine: the private CA file, an address, every way a certificate fails, a reply cut
# short without close_notify, and the system's trust store (as root, which may make a mount
# namespace).
# Usage: windows_https_under_wine.sh TOLVANE_CLI_EXE WINE_RUN WINE_PREFIX
source "$(dirname "$0")/lib.sh"
cli=$1
wine_run=$2
prefix=$3

start_service
pki="$work/pki"
make_test_ca "$pki"
make_test_leaf "$pki" valid DNS:localhost,IP:127.0.0.1
make_test_leaf "$pki" expired DNS:localhost "-3 days" "-1 day"
make_test_leaf "$pki" early DNS:localhost "+1 day" "+3 days"
make_test_leaf "$pki" other DNS:other.example
make_test_leaf "$pki" alone DNS:localhost self-signed
make_test_leaf "$pki" cn_only CN:localhost
# A server that speaks only what a client must refuse.
old='"MinProtocol" => "TLSv1", "MaxProtocol" => "TLSv1.1", "CipherString" => "DEFAULT@SECLEVEL=0"'
start_tls_front "$pki/valid.pem" "$pki/expired.pem" "$pki/early.pem" "$pki/other.pem" \
  "$pki/alone.pem" "$pki/valid.pem|$old" "$pki/cn_only.pem"
read -r valid expired early other alone old_only cn_only <<<"${tls_ports[*]}"
# Replies read to the close: one ended by close_notify, one cut by a bare close.
for ending in end cut; do
  "$(dirname "$0")/tls_reply_server.py" "$pki/valid.pem" "$ending" $'203.0.113.9,x\r\n' \
    >"$work/reply-$ending.port" 2>"$work/reply-$ending.log" &
  pids+=($!)
  wait_for "[ -s '$work/reply-$ending.port' ]" 100
done
ended=$(cat "$work/reply-end.port")
cut=$(cat "$work/reply-cut.port")
ca='Z:'${pki//\//\\}'\ca.pem'

# run_cli OUT_FILE ARGUMENTS…: the program's status; its output in OUT_FILE, its errors in
# OUT_FILE.err, without the console's carriage returns.
run_cli() {
  local out=$1 status=0
  shift
  timeout 120 "$wine_run" "$prefix" "$cli" "$@" </dev/null >"$out" 2>"$out.err" || status=$?
  sed -i 's/\r$//' "$out" "$out.err"
  return "$status"
}

failures=0
# expect NAME STATUS STDERR_PATTERN URL [OPTIONS…]: one get of alice.
expect() {
  local name=$1 want=$2 pattern=$3 url=$4 status=0
  shift 4
  run_cli "$work/out" get --url "$url" --name alice "$@" || status=$?
  if [ "$status" != "$want" ] || ! grep -qE -- "$pattern" "$work/out.err" "$work/out"; then
    echo "$name: status $status, printed $(cat "$work/out") / $(cat "$work/out.err")" >&2
    failures=$((failures + 1))
  fi
}

run_cli "$work/set" set --url "https://localhost:$valid$tls_path" --name alice --ca-file "$ca" ||
  { echo "set over https: $(cat "$work/set" "$work/set.err")" >&2; exit 1; }
[[ "$(cat "$work/set")" == "OK alice = 127.0.0.1 (IPv4) at "* ]] ||
  { echo "set over https printed: $(cat "$work/set")" >&2; exit 1; }

untrusted="NG:サーバーの証明書を確認できません: .*"
expect "the private CA" 0 '^127\.0\.0\.1$' "https://localhost:$valid$tls_path" --ca-file "$ca"
expect "an address the certificate names" 0 '^127\.0\.0\.1$' \
  "https://127.0.0.1:$valid$tls_path" --ca-file "$ca"
expect "no CA file" 2 "${untrusted}issuer is not trusted$" "https://localhost:$valid$tls_path"
expect "expired" 2 "${untrusted}has expired$" "https://localhost:$expired$tls_path" --ca-file "$ca"
expect "not yet valid" 2 "${untrusted}not yet valid$" "https://localhost:$early$tls_path" \
  --ca-file "$ca"
expect "another host's" 2 "${untrusted}does not name this host$" \
  "https://localhost:$other$tls_path" --ca-file "$ca"
expect "an address it does not name" 2 "${untrusted}does not name this host$" \
  "https://127.0.0.1:$other$tls_path" --ca-file "$ca"
expect "self-signed" 2 "${untrusted}self-signed and not trusted$" \
  "https://localhost:$alone$tls_path" --ca-file "$ca"
expect "the host in the CN alone" 2 "${untrusted}does not name this host$" \
  "https://localhost:$cn_only$tls_path" --ca-file "$ca"
expect "a reply to close_notify" 0 '^203\.0\.113\.9$' "https://localhost:$ended/r" --ca-file "$ca"
expect "a reply cut without close_notify" 2 "without ending the TLS session" \
  "https://localhost:$cut/r" --ca-file "$ca"
expect "TLS 1.1 at most" 2 "TLS 1\.2 at least" "https://localhost:$old_only$tls_path" \
  --ca-file "$ca"
expect "a plain port" 2 "answered in plain http" "https://${service_url#http://}" --ca-file "$ca"
expect "a missing CA file" 64 "the option --ca-file: Cannot read the CA file .*: no such file" \
  "https://localhost:$valid$tls_path" --ca-file 'Z:\nowhere\ca.pem'
printf 'not a certificate\n' >"$work/empty.pem"
expect "a CA file without a certificate" 64 "the option --ca-file: .*holds no certificate" \
  "https://localhost:$valid$tls_path" --ca-file 'Z:'"${work//\//\\}"'\empty.pem'

# The system's trust store: Windows' roots, which Wine takes from this machine's bundle. In
# a private mount namespace whose bundle also holds the test's authority, and in a prefix of
# its own, since Wine keeps in its registry every root it has read.
bundle=/etc/ssl/certs/ca-certificates.crt
cat "$bundle" "$pki/ca.pem" >"$work/bundle.crt"
trusting="$work/prefix-trusting"
status=0
unshare -m sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' - "$work/bundle.crt" "$bundle" \
  timeout 300 "$wine_run" "$trusting" "$cli" get --url "https://localhost:$valid$tls_path" \
  --name alice </dev/null >"$work/out" 2>"$work/out.err" || status=$?
WINEPREFIX=$trusting wineserver -k 2>/dev/null || true
if [ "$status" != 0 ] || [ "$(tr -d '\r' <"$work/out")" != 127.0.0.1 ]; then
  echo "the system's trust store: status $status, printed $(cat "$work/out" "$work/out.err")" >&2
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] || exit 1
echo "tolvane-cli.exe over https under Wine: ok"
