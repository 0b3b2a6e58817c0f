# The DNS servers of the publishing tests: BIND 9 (named) and Knot DNS (knotd), each run by
# the test's own user in the foreground on a free port of 127.0.0.1 and ::1, serving the zone
# example.test, which takes updates of A and AAAA records signed with the test's key. Source
# lib.sh first.

dns_zone=example.test

# The test's TSIG key as tsig-keygen writes it, in $work/dns/update.key (for the DNS server);
# its secret in dns_secret.
make_dns_key() {
  mkdir -p "$work/dns"
  tsig-keygen -a hmac-sha256 tolvane-test >"$work/dns/update.key"
  chmod 600 "$work/dns/update.key"
  dns_secret=$(sed -n 's/.*secret "\(.*\)";.*/\1/p' "$work/dns/update.key")
}

write_zone() {
  cat >"$1" <<ZONE
\$TTL 300
@ IN SOA ns.$dns_zone. hostmaster.$dns_zone. 1 3600 600 86400 60
@ IN NS ns.$dns_zone.
ns IN A 127.0.0.1
ZONE
}

# What the server answers for LABEL's records of TYPE, sorted, one a line.
dns_answer() {
  dig +short +time=2 +tries=1 @127.0.0.1 -p "$dns_port" "$1.$dns_zone" "$2" | sort
}

# How many UPDATE messages named has received, from its statistics.
named_updates() {
  curl -s "http://127.0.0.1:$named_stats_port/json/v1/server" |
    sed -n 's/^ *"UPDATE":\([0-9]*\),*$/\1/p' | head -n 1 | grep .
}

# Starts named; sets dns_port, named_stats_port and named_pid.
start_named() {
  local dir=$work/dns/named attempt
  mkdir -p "$dir"
  write_zone "$dir/$dns_zone.zone"
  for attempt in 1 2 3 4 5; do
    dns_port=$((20000 + RANDOM % 40000))
    named_stats_port=$((20000 + RANDOM % 40000))
    cat >"$dir/named.conf" <<CONF
options {
  directory "$dir";
  listen-on port $dns_port { 127.0.0.1; };
  listen-on-v6 port $dns_port { ::1; };
  pid-file none;
  session-keyfile none;
  managed-keys-directory "$dir";
  recursion no;
  notify no;
};
controls { };
statistics-channels { inet 127.0.0.1 port $named_stats_port allow { 127.0.0.1; }; };
include "$work/dns/update.key";
zone "$dns_zone" {
  type primary;
  file "$dir/$dns_zone.zone";
  update-policy { grant tolvane-test zonesub A AAAA; };
};
CONF
    # -g: in the foreground, logging to stderr, as the test's user.
    named -g -c "$dir/named.conf" >>"$dir/named.log" 2>&1 &
    if keep_if_answers $! "[ \"\$(dns_answer ns A)\" = 127.0.0.1 ] && named_updates"; then
      named_pid=${pids[-1]}
      return 0
    fi
  done
  echo "named did not start:" >&2
  cat "$dir/named.log" >&2
  return 1
}

# Starts knotd; sets dns_port.
start_knot() {
  local dir=$work/dns/knot attempt
  mkdir -p "$dir/db"
  write_zone "$dir/$dns_zone.zone"
  for attempt in 1 2 3 4 5; do
    dns_port=$((20000 + RANDOM % 40000))
    cat >"$dir/knot.conf" <<CONF
server:
  rundir: "$dir"
  listen: [ 127.0.0.1@$dns_port, ::1@$dns_port ]
log:
  - target: stderr
    any: info
database:
  storage: "$dir/db"
key:
  - id: tolvane-test
    algorithm: hmac-sha256
    secret: $dns_secret
acl:
  - id: update
    key: tolvane-test
    action: update
zone:
  - domain: $dns_zone
    storage: "$dir"
    file: $dns_zone.zone
    acl: update
CONF
    knotd -c "$dir/knot.conf" >>"$dir/knot.log" 2>&1 &
    keep_if_answers $! "[ \"\$(dns_answer ns A)\" = 127.0.0.1 ]" && return 0
  done
  echo "knotd did not start:" >&2
  cat "$dir/knot.log" >&2
  return 1
}
