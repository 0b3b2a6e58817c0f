#!/usr/bin/env bash
# tolvane-service behind lighttpd, with nginx in front as a reverse proxy that the operator
# trusts: through the proxy the caller is the last hop that is not the proxy, by
# X-Forwarded-For or Forwarded; a caller that sends those headers itself, to the service
# directly or through the proxy, cannot choose the address it registers. Every party has its
# own loopback address: the proxy connects from 127.0.0.2, callers from 127.0.0.5 and up.
source "$(dirname "$0")/lib.sh"
fail() { echo "reverse proxy: $*" >&2; exit 1; }

service_config=$work/service.conf
printf 'trusted-proxy = 127.0.0.2\n' >"$service_config"
start_service lighttpd
backend=${service_url#http://}
backend=${backend%%/*}

mkdir -p "$work/proxy"
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  cat >"$work/proxy.conf" <<CONF
daemon off;
pid $work/proxy/nginx.pid;
error_log $work/proxy/error.log;
$([ "$(id -u)" != 0 ] || echo "user $server_user $server_group;")
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $work/proxy/body;
  proxy_temp_path $work/proxy/temp;
  fastcgi_temp_path $work/proxy/fastcgi;
  uwsgi_temp_path $work/proxy/uwsgi;
  scgi_temp_path $work/proxy/scgi;
  server {
    listen 127.0.0.1:$port;
    proxy_bind 127.0.0.2;
    location /cgi-bin/ {
      proxy_pass http://$backend;
      proxy_set_header X-Forwarded-For \$proxy_add_x_forwarded_for;
    }
    # The standard header alone.
    location /forwarded/ {
      proxy_pass http://$backend/cgi-bin/;
      proxy_set_header X-Forwarded-For "";
      proxy_set_header Forwarded "for=\$remote_addr";
    }
  }
}
CONF
  nginx -c "$work/proxy.conf" -p "$work/proxy" -e "$work/proxy/error.log" &
  keep_if_answers $! "answers_as_service http://127.0.0.1:$port/cgi-bin/register.cgi" && break
  [ "$attempt" != 5 ] || { cat "$work/proxy/error.log" >&2; fail "nginx did not start"; }
done
proxy=http://127.0.0.1:$port

# set_via FROM URL NAME [HEADER]: a set from the loopback address FROM; prints what the
# service recorded for NAME.
set_via() {
  curl -sf --interface "$1" ${4:+-H "$4"} "$2?set=$3" >/dev/null || fail "set of $3 failed"
  service_admin show "$3" | cut -f3
}
expect() { [ "$2" = "$3" ] || fail "$1: recorded $2, not $3"; }

expect "through the proxy" "$(set_via 127.0.0.5 "$proxy/cgi-bin/register.cgi" a)" 127.0.0.5
expect "a forged header through the proxy" \
  "$(set_via 127.0.0.6 "$proxy/cgi-bin/register.cgi" b 'X-Forwarded-For: 203.0.113.9')" 127.0.0.6
expect "Forwarded through the proxy" \
  "$(set_via 127.0.0.7 "$proxy/forwarded/register.cgi" c)" 127.0.0.7
expect "a forged header from an untrusted caller" \
  "$(set_via 127.0.0.8 "$service_url" d 'X-Forwarded-For: 203.0.113.9')" 127.0.0.8
expect "a forged Forwarded from an untrusted caller" \
  "$(set_via 127.0.0.8 "$service_url" e 'Forwarded: for=203.0.113.9')" 127.0.0.8
echo "tolvane-service behind a reverse proxy: ok"
