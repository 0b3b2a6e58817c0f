#!/usr/bin/env bash
# tolvane-cli over https: a lighttpd with TLS (its certificates made here with openssl) in
# front of the test service, with a folder that asks for a password.
# Usage: cli_https_against_lighttpd.sh PATH_TO_TOLVANE_CLI
source "$(dirname "$0")/lib.sh"
cli=$1
start_service
backend=${service_url#http://}
backend_host=${backend%%/*}
service_path=/${backend#*/}

# A certificate authority of this test and a certificate for localhost and 127.0.0.1.
pki="$work/pki"
mkdir -p "$pki"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 \
  -subj "/CN=Test CA" -addext "basicConstraints=critical,CA:TRUE" \
  -keyout "$pki/ca.key" -out "$pki/ca.pem" 2>/dev/null
openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" \
  -keyout "$pki/server.key" -out "$pki/server.csr" 2>/dev/null
printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\n' >"$pki/ext"
openssl x509 -req -in "$pki/server.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" \
  -CAcreateserial -days 2 -extfile "$pki/ext" -out "$pki/server.crt" 2>/dev/null
cat "$pki/server.crt" "$pki/server.key" >"$pki/server.pem"
printf 'alice:s3cret\n' >"$pki/users"

for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  cat >"$work/lighttpd-tls.conf" <<CONF
server.modules = ("mod_openssl", "mod_auth", "mod_authn_file", "mod_proxy")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$work"
server.errorlog = "$work/lighttpd-tls-error.log"
ssl.engine = "enable"
ssl.pemfile = "$pki/server.pem"
proxy.server = ("" => (("host" => "${backend_host%:*}", "port" => ${backend_host##*:})))
auth.backend = "plain"
auth.backend.plain.userfile = "$pki/users"
\$HTTP["url"] =~ "^/locked/" {
  auth.require = ("" => ("method" => "basic", "realm" => "t", "require" => "valid-user"))
}
proxy.header = ("map-urlpath" => ("/locked/" => "/"))
CONF
  lighttpd -D -f "$work/lighttpd-tls.conf" &
  pid=$!
  # The service answers a name it does not know with 404, through the proxy too.
  if wait_for "[ \"\$(curl -s -o /dev/null -w '%{http_code}' --cacert '$pki/ca.pem' 'https://localhost:$port$service_path?get=probe')\" = 404 ]" 50 &&
    kill -0 "$pid" 2>/dev/null; then
    pids+=("$pid")
    break
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  port=
done
[ -n "$port" ] || { echo "lighttpd with TLS did not start" >&2; cat "$work/lighttpd-tls-error.log" >&2; exit 1; }
url="https://localhost:$port$service_path"

fail() { echo "$1: $(cat "$work/out" "$work/err" 2>/dev/null)" >&2; exit 1; }

# With the private CA from the option and from the settings.
"$cli" set --url "$url" --name alice --ca-file "$pki/ca.pem" >"$work/out" 2>"$work/err" ||
  fail "set over https"
out=$("$cli" get --url "$url" --name alice --ca-file "$pki/ca.pem")
[ "$out" = "127.0.0.1" ] || fail "get over https printed $(printf %q "$out")"
printf '[System]\r\nCheckURL=%s\r\nUsername=alice\r\nCAFile=%s\r\nAddressFamily=ipv4\r\n' \
  "$url" "$pki/ca.pem" >"$work/tolvane.ini"
out=$("$cli" get --config "$work/tolvane.ini")
[ "$out" = "127.0.0.1" ] || fail "get with the settings' CA file printed $(printf %q "$out")"

# Without it, the certificate's NG text and why.
status=0
"$cli" get --url "$url" --name alice >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] &&
  grep -qx "tolvane-cli: NG:サーバーの証明書を確認できません: .*issuer is not trusted" "$work/err" ||
  fail "untrusted gave $status"
# By address, which the certificate names too; under a name it does not hold, refused.
out=$("$cli" get --url "https://127.0.0.1:$port$service_path" --name alice --ca-file "$pki/ca.pem")
[ "$out" = "127.0.0.1" ] || fail "by address"

# The password of a protected folder, sent over https only and never shown.
"$cli" get --url "https://alice:s3cret@localhost:$port/locked$service_path" --name alice \
  --ca-file "$pki/ca.pem" >"$work/out" 2>"$work/err" || fail "protected folder"
[ "$(cat "$work/out")" = "127.0.0.1" ] || fail "protected folder"
status=0
"$cli" get --url "https://alice:wrong@localhost:$port/locked$service_path" --name alice \
  --ca-file "$pki/ca.pem" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] && grep -q 401 "$work/err" && ! grep -q wrong "$work/err" || fail "wrong password gave $status"
status=0
"$cli" get --url "http://alice:s3cret@$backend_host$service_path" --name alice \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] && grep -q "in the clear" "$work/err" && ! grep -q s3cret "$work/err" ||
  fail "credentials over http gave $status"

# https to the plain port, and the family: localhost has no IPv6 address here.
status=0
"$cli" get --url "https://$backend_host$service_path" --name alice --ca-file "$pki/ca.pem" \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "https to a plain port gave $status"
echo "tolvane-cli over https against lighttpd: ok"
