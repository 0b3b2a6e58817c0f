#!/usr/bin/env bash
# tolvane-cli over https: a lighttpd with TLS (its certificates made here with openssl) in
# front of the test service, with a folder that asks for a password.
# Usage: cli_https_against_lighttpd.sh PATH_TO_TOLVANE_CLI
source "$(dirname "$0")/lib.sh"
cli=$1
start_service
backend=${service_url#http://}
backend_host=${backend%%/*}

# A certificate authority of this test and a certificate for localhost and 127.0.0.1.
pki="$work/pki"
make_test_ca "$pki"
make_test_leaf "$pki" server DNS:localhost,IP:127.0.0.1
printf 'alice:s3cret\n' >"$pki/users"
EXTRA_TLS_CONF='auth.backend = "plain"
auth.backend.plain.userfile = "'"$pki/users"'"
$HTTP["url"] =~ "^/locked/" {
  auth.require = ("" => ("method" => "basic", "realm" => "t", "require" => "valid-user"))
}
proxy.header = ("map-urlpath" => ("/locked/" => "/"))'
start_tls_front "$pki/server.pem"
port=${tls_ports[0]}
service_path=$tls_path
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
# The system's OpenSSL configuration counts, and OpenSSL's own words name the cause: one
# that allows nothing newer than TLS 1.1 leaves the client no protocol to offer.
cat >"$work/openssl.cnf" <<'CONF'
openssl_conf = init
[init]
ssl_conf = ssl
[ssl]
system_default = tls
[tls]
MaxProtocol = TLSv1.1
CONF
status=0
OPENSSL_CONF="$work/openssl.cnf" "$cli" get --url "$url" --name alice --ca-file "$pki/ca.pem" \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] && grep -q "The TLS handshake failed: no protocols available" "$work/err" ||
  fail "a configuration without TLS 1.2 gave $status"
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
