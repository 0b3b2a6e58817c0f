#!/usr/bin/env bash
# tolvane-service publishing to a real DNS server on loopback (BIND 9 or Knot DNS), behind
# lighttpd on 127.0.0.1 and ::1, with tolvane-cli and curl as clients. With either server: a
# set over IPv4 and one over IPv6 answer as the A and the AAAA record, a changed address
# replaces the A record and leaves the AAAA, and removing the name takes both out. With BIND
# also: the same address again sends no UPDATE, a wrong key leaves the zone as it was and
# keeps the record until the mended key publishes it, publish sends again, a Japanese name
# publishes under its label, a key file that others may read is refused, and a set while
# named is stopped answers within the bound.
# Usage: service_publishes_to_dns.sh PATH_TO_TOLVANE_CLI bind|knot
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dns_servers.sh"
cli=$1
dns=$2
fail() { echo "$dns: $*" >&2; exit 1; }

make_dns_key
case "$dns" in
  bind) start_named ;;
  knot) start_knot ;;
  *) fail "unknown DNS server" ;;
esac
# The service's own copy of the key, which the test spoils and mends.
service_key=$work/dns/service.key
cp "$work/dns/update.key" "$service_key"
chmod 640 "$service_key"
service_config=$work/dns/service.conf
cat >"$service_config" <<CONF
zone = $dns_zone
primary = 127.0.0.1
port = $dns_port
key-file = $service_key
label 日本語 = nihongo
CONF
listen_ipv6=1
start_service lighttpd
service_url6=${service_url/127.0.0.1/[::1]}
# A set from another loopback address, as a home whose address changed.
set_from() { curl -s --interface "$1" "$service_url?set=$2"; }
expect_reply() {
  case "$1" in *"$2"*) ;; *) fail "the reply was '$1', not one with '$2'" ;; esac
}
expect_answer() {
  local answer
  answer=$(dns_answer "$1" "$2")
  [ "$answer" = "$3" ] || fail "$1 $2 is '$answer', not '$3'"
}

expect_reply "$("$cli" set --url "$service_url" --name alice)" \
  "OK alice = 127.0.0.1 (IPv4) at "
expect_reply "$("$cli" set --url "$service_url" --name alice)" "; published as alice.$dns_zone"
expect_reply "$("$cli" set --url "$service_url6" --name alice --family ipv6)" \
  "(IPv6) at "
expect_answer alice A 127.0.0.1
expect_answer alice AAAA ::1
# A change replaces the A record, never adds one, and leaves the AAAA record.
expect_reply "$(set_from 127.0.0.2 alice)" "OK alice = 127.0.0.2 (IPv4) at "
expect_answer alice A 127.0.0.2
expect_answer alice AAAA ::1
# get answers as before: two fields.
[ "$(curl -s "$service_url?get=alice")" = "127.0.0.2,$(service_admin show alice | awk -F'\t' '$2 == "IPv4" { print $4 }')"$'\r' ] ||
  fail "get answered $(curl -s "$service_url?get=alice")"

if [ "$dns" = bind ]; then
  # The address already published sends nothing, however often it is set.
  before=$(named_updates)
  for _ in 1 2 3; do expect_reply "$(set_from 127.0.0.2 alice)" "; published as alice.$dns_zone"; done
  [ "$(named_updates)" = "$before" ] || fail "$(($(named_updates) - before)) UPDATEs for an address already published"

  # A wrong key: the zone stays, the record is kept, the reply and the error log say why,
  # and once the key is mended the next set publishes, even of the same address.
  cp "$service_key" "$work/dns/good.key"
  tsig-keygen -a hmac-sha256 tolvane-test >"$service_key"
  expect_reply "$(set_from 127.0.0.3 alice)" "OK alice = 127.0.0.3 (IPv4) at "
  expect_reply "$(set_from 127.0.0.3 alice)" "; DNS not updated: NOTAUTH"
  expect_answer alice A 127.0.0.2
  service_admin --config "$service_config" show alice | grep -q $'^alice\tIPv4\t127.0.0.3\t.*\tfailed alice.example.test 127.0.0.3 .*: NOTAUTH$' ||
    fail "show says: $(service_admin --config "$service_config" show alice)"
  wait_for "grep -q 'tolvane-service: DNS update: the server answered NOTAUTH' '$service_log'" 50 ||
    fail "$service_log: $(cat "$service_log" 2>&1)"
  cp "$work/dns/good.key" "$service_key"
  expect_reply "$(set_from 127.0.0.3 alice)" "; published as alice.$dns_zone"
  expect_answer alice A 127.0.0.3

  # publish sends the name's addresses again, whatever was published.
  before=$(named_updates)
  service_admin --config "$service_config" publish alice >"$work/published" ||
    fail "publish alice: $(cat "$work/published")"
  [ "$(cat "$work/published")" = $'alice\tIPv4\tpublished as alice.example.test\nalice\tIPv6\tpublished as alice.example.test' ] ||
    fail "publish printed: $(cat "$work/published")"
  [ "$(named_updates)" = $((before + 2)) ] || fail "publish sent $(($(named_updates) - before)) UPDATEs"

  # A name that is no DNS label publishes under the label the configuration gives it.
  expect_reply "$("$cli" set --url "$service_url" --name 日本語)" "; published as nihongo.$dns_zone"
  expect_answer nihongo A 127.0.0.1
  expect_reply "$("$cli" set --url "$service_url" --name 'no label')" \
    "; not published: the name has no DNS label"

  # A key file that any user may read is refused, and nothing is recorded meanwhile.
  chmod 644 "$service_key"
  reply=$(curl -s -w ' %{http_code}' "$service_url?set=bob")
  [ "$reply" = $'the service\'s configuration cannot be used; nothing was recorded\r\n 500' ] ||
    fail "a key file open to all answered: $reply"
  wait_for "grep -q 'key file $service_key may be read by any user (mode 0644)' '$service_log'" 50 ||
    fail "$service_log: $(cat "$service_log" 2>&1)"
  chmod 640 "$service_key"
fi

# Removing the name takes its records out of the zone.
service_admin --config "$service_config" remove alice >/dev/null || fail "remove alice"
expect_answer alice A ""
expect_answer alice AAAA ""

if [ "$dns" = bind ]; then
  # named stopped: the set is recorded and answers within the bound (3 s; 5 s with the
  # start of the program and curl on a loaded machine).
  kill "$named_pid"
  wait "$named_pid" || true
  started=$(date +%s%N)
  reply=$(set_from 127.0.0.4 alice)
  elapsed=$((($(date +%s%N) - started) / 1000000))
  expect_reply "$reply" "OK alice = 127.0.0.4 (IPv4) at "
  expect_reply "$reply" "; DNS not updated: no answer"
  ((elapsed < 5000)) || fail "a set with named stopped took $elapsed ms"
  service_admin show alice | grep -q $'^alice\tIPv4\t127.0.0.4\t' || fail "the set was not recorded"
fi
echo "tolvane-service publishing to $dns: ok"
