# Shared by the system tests: a web server on 127.0.0.1 running the service, and the
# clean-up of every process a test started (each by its own PID).
set -euo pipefail

# A test that sets dual_stack_name before it sources this runs in a mount namespace of its
# own, whose /etc/hosts also names dual_stack_name for 127.0.0.1 and ::1: a name of both
# families, as a dual-stack home's service has, and the machine's own file stays as it is.
# Where no namespace may be made (not root), the test is skipped (77), or with
# dual_stack_optional set runs without the name (dual_stack_name empty).
if [ -n "${dual_stack_name:-}" ] && [ -z "${TOLVANE_HOSTS_NAMESPACE:-}" ]; then
  if [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
    exec unshare --mount env TOLVANE_HOSTS_NAMESPACE=1 bash "$0" "$@"
  fi
  [ -n "${dual_stack_optional:-}" ] ||
    { echo "skipped: no mount namespace for a name of both families"; exit 77; }
  dual_stack_name=
fi

work=$(mktemp -d)
pids=()
# Process groups started in a session of their own, ended as a whole by their leader's PID.
groups=()
cleanup() {
  local pid
  for pid in "${groups[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "${dual_stack_name:-}" ]; then
  { cat /etc/hosts; printf '127.0.0.1 %s\n::1 %s\n' "$dual_stack_name" "$dual_stack_name"; } >"$work/hosts"
  mount --bind "$work/hosts" /etc/hosts
fi

# Waits up to $2 tenths of a second for the command $1 to succeed.
wait_for() {
  local i
  for ((i = 0; i < $2; i++)); do
    eval "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "gave up waiting for: $1" >&2
  return 1
}

# The service under test: tolvane-service, as built (the tests' environment names it).
service_program=${TOLVANE_SERVICE:-}

# Whether the URL answers as the service does for a name it does not know.
answers_as_service() {
  [ "$(curl -s -w ' %{http_code}' "$1?get=probe")" = $'no address is recorded under this name\r\n 404' ]
}

# The service's administration command on the test's database.
service_admin() {
  "$service_program" --db "$service_db" "$@"
}

# The queries that reached the web server, one a line, in the order answered.
queries() {
  sed -n -E 's/^GET [^?]*\?(.*) HTTP\/1\.[01]$/\1/p' "$work/access.log" 2>/dev/null
}

# The configuration of each web server, listening on the port given.
write_lighttpd_conf() {
  local config_entry=
  [ -z "${service_config:-}" ] || config_entry=", \"TOLVANE_SERVICE_CONFIG\" => \"$service_config\""
  cat > "$work/lighttpd.conf" <<CONF
server.modules = ("mod_cgi", "mod_accesslog", "mod_setenv")
server.bind = "127.0.0.1"
server.port = $1
server.document-root = "$root"
server.errorlog = "$work/error.log"
# Where the README's snippet sends the service's reasons (its stderr).
server.breakagelog = "$work/breakage.log"
accesslog.filename = "$work/access.log"
accesslog.format = "%r"
cgi.assign = (".cgi" => "")
# lighttpd refuses a request whose URL is not UTF-8 unless told not to normalise it.
server.http-parseopts = ("url-normalize" => "disable")
setenv.add-environment = ("TOLVANE_SERVICE_DB" => "$service_db"$config_entry)
CONF
  # listen_ipv6 set: the same port on ::1 too.
  [ -z "${listen_ipv6:-}" ] || echo "\$SERVER[\"socket\"] == \"[::1]:$1\" { }" >>"$work/lighttpd.conf"
}

write_apache_conf() {
  local modules=/usr/lib/apache2/modules module
  mkdir -p "$work/apache"
  {
    for module in mpm_event authz_core alias cgid env; do
      echo "LoadModule ${module}_module $modules/mod_$module.so"
    done
    cat <<CONF
ServerRoot "$work/apache"
ServerName 127.0.0.1
Listen 127.0.0.1:$1
PidFile "$work/apache/httpd.pid"
ScriptSock "$work/apache/cgid.sock"
ErrorLog "$work/error.log"
LogFormat "%r" plain
CustomLog "$work/access.log" plain
ScriptAlias /cgi-bin/ "$root/cgi-bin/"
SetEnv TOLVANE_SERVICE_DB "$service_db"
<Directory "$root/cgi-bin">
  Require all granted
</Directory>
CONF
    # Apache will not serve as root: its children take an unprivileged user.
    [ "$(id -u)" != 0 ] || printf 'User %s\nGroup %s\n' "$server_user" "$server_group"
  } > "$work/apache.conf"
}

write_nginx_conf() {
  mkdir -p "$work/nginx"
  cat > "$work/nginx.conf" <<CONF
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/error.log;
$([ "$(id -u)" != 0 ] || echo "user $server_user $server_group;")
events { worker_connections 256; }
http {
  log_format plain '\$request';
  access_log $work/access.log plain;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$1;
    location /cgi-bin/ {
      include /etc/nginx/fastcgi_params;
      fastcgi_param SCRIPT_FILENAME $root\$fastcgi_script_name;
      fastcgi_param TOLVANE_SERVICE_DB $service_db;
      fastcgi_pass unix:$work/run/fcgiwrap.sock;
    }
  }
}
CONF
}

# Keeps the server just started (its PID) once the probe succeeds, within 5 s; otherwise stops
# it and fails, so that the caller may try another port.
keep_if_answers() {
  local pid=$1
  if wait_for "$2" 50 && kill -0 "$pid" 2>/dev/null; then
    pids+=("$pid")
    return 0
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  return 1
}

# Starts a web server on 127.0.0.1 running the service as register.cgi: lighttpd (the
# default), apache or nginx (with fcgiwrap). Sets service_url, service_db and service_log. lighttpd also
# hands the service the configuration that service_config names, if any, and listens on ::1
# too when listen_ipv6 is set. A request is in
# $work/access.log once it has been answered; the service's complaints are in service_log,
# the log the README's snippet of the server sends them to.
start_service() {
  local server=${1:-lighttpd} port attempt
  [ -x "$service_program" ] || { echo "TOLVANE_SERVICE names no program: '$service_program'" >&2; return 1; }
  root="$work/www"
  service_db="$work/db/records.db"
  server_user=www-data
  server_group=www-data
  mkdir -p "$root/cgi-bin" "$work/db"
  cp "$service_program" "$root/cgi-bin/register.cgi"
  # Servers that drop root need to reach the program and write the database's folder.
  chmod 755 "$work" "$root" "$root/cgi-bin"
  [ "$(id -u)" != 0 ] || chown "$server_user:$server_group" "$work/db"
  if [ "$server" = nginx ]; then
    # Several workers, as a host runs it, as the server's user; in a session of its own,
    # since its workers outlive their parent.
    # -f passes the program's stderr to nginx's error log, as the distribution's unit does.
    local wrap=(setsid fcgiwrap -f -c 8 -s "unix:$work/run/fcgiwrap.sock")
    mkdir -p "$work/run"
    [ "$(id -u)" != 0 ] || chown "$server_user:$server_group" "$work/run"
    [ "$(id -u)" != 0 ] || wrap=(setpriv --reuid="$server_user" --regid="$server_group" --clear-groups "${wrap[@]}")
    "${wrap[@]}" 2>>"$work/fcgiwrap.log" &
    pids+=($!)
    groups+=($!)
    wait_for "[ -S '$work/run/fcgiwrap.sock' ]" 100
  fi
  for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    case "$server" in
      # Its own stderr is kept apart: the service's reasons must reach the breakage log.
      lighttpd) write_lighttpd_conf "$port"; lighttpd -D -f "$work/lighttpd.conf" 2>>"$work/lighttpd.stderr" & ;;
      apache) write_apache_conf "$port"; apache2 -f "$work/apache.conf" -DFOREGROUND & ;;
      nginx) write_nginx_conf "$port"; nginx -c "$work/nginx.conf" -p "$work/nginx" -e "$work/error.log" & ;;
      *) echo "unknown web server $server" >&2; return 1 ;;
    esac
    # The probe must reach this server and its service, not another server on the port.
    if keep_if_answers $! "answers_as_service http://127.0.0.1:$port/cgi-bin/register.cgi"; then
      service_url="http://127.0.0.1:$port/cgi-bin/register.cgi"
      # Where the README says the service's reasons go behind this server.
      service_log="$work/error.log"
      [ "$server" != lighttpd ] || service_log="$work/breakage.log"
      return 0
    fi
  done
  echo "$server did not start:" >&2
  cat "$work/error.log" >&2 2>/dev/null || true
  return 1
}

# A certificate authority of the test's own in DIR: DIR/ca.pem, and what openssl ca needs to
# sign with it.
make_test_ca() {
  local dir=$1
  mkdir -p "$dir/issued"
  : >"$dir/index.txt"
  echo 1000 >"$dir/serial"
  # RSA signs: Wine's crypt32 refuses an ECDSA signature whose r or s is shorter than 32
  # bytes, as about one signature in 128 is.
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 \
    -subj "/CN=Test CA" -addext "basicConstraints=critical,CA:TRUE" \
    -keyout "$dir/ca.key" -out "$dir/ca.pem" 2>/dev/null
  cat >"$dir/ca.conf" <<CONF
[ca]
default_ca = test
[test]
database = $dir/index.txt
new_certs_dir = $dir/issued
serial = $dir/serial
certificate = $dir/ca.pem
private_key = $dir/ca.key
default_md = sha256
policy = any
unique_subject = no
[any]
commonName = supplied
CONF
}

# A server certificate: make_test_leaf DIR NAME SUBJECT_ALT_NAMES [FROM TO | self-signed]
# writes DIR/NAME.pem, the certificate and its key as lighttpd takes them. FROM and TO are
# date's words ("-1 day", "+2 days"); without them it is valid from yesterday for a month.
# SUBJECT_ALT_NAMES "CN:NAME" gives a certificate whose subject's CN alone names the host.
make_test_leaf() {
  local dir=$1 name=$2 names=$3 from=${4:--1 day} to=${5:-+30 days} cn
  cn=${names%%,*}
  cn=${cn#*:}
  if [ "$from" = self-signed ]; then
    # RSA, as the authority signs.
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 \
      -subj "/CN=$cn" -addext "subjectAltName=$names" -addext "extendedKeyUsage=serverAuth" \
      -keyout "$dir/$name.key" -out "$dir/$name.crt" 2>/dev/null
  else
    openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=$cn" \
      -keyout "$dir/$name.key" -out "$dir/$name.csr" 2>/dev/null
    if [[ $names == CN:* ]]; then
      printf 'extendedKeyUsage=serverAuth\n' >"$dir/$name.ext"
    else
      printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\n' "$names" >"$dir/$name.ext"
    fi
    openssl ca -batch -config "$dir/ca.conf" -in "$dir/$name.csr" -out "$dir/$name.crt" \
      -startdate "$(date -u -d "$from" +%Y%m%d%H%M%SZ)" \
      -enddate "$(date -u -d "$to" +%Y%m%d%H%M%SZ)" -extfile "$dir/$name.ext" 2>/dev/null
  fi
  cat "$dir/$name.crt" "$dir/$name.key" >"$dir/$name.pem"
}

# lighttpd with TLS in front of the service (start_service first), on one port for each
# certificate given: start_tls_front PEM[|OPENSSL_CONF_COMMANDS] … sets tls_ports, in the
# order given, and tls_path, the service's path. EXTRA_TLS_CONF, when set, is added to the
# configuration. The first port must answer as the service does, with DIR/ca.pem trusted.
start_tls_front() {
  local backend=${service_url#http://} backend_host attempt base i spec pem commands
  backend_host=${backend%%/*}
  tls_path=/${backend#*/}
  for attempt in 1 2 3 4 5; do
    base=$((20000 + RANDOM % 40000))
    tls_ports=()
    {
      cat <<CONF
server.modules = ("mod_openssl", "mod_auth", "mod_authn_file", "mod_proxy")
server.bind = "127.0.0.1"
server.port = $base
server.document-root = "$work"
server.errorlog = "$work/lighttpd-tls-error.log"
proxy.server = ("" => (("host" => "${backend_host%:*}", "port" => ${backend_host##*:})))
${EXTRA_TLS_CONF:-}
CONF
      i=0
      for spec in "$@"; do
        pem=${spec%%|*}
        commands=
        [ "$spec" = "$pem" ] || commands=${spec#*|}
        tls_ports+=($((base + i)))
        printf '$SERVER["socket"] == "127.0.0.1:%s" {\n  ssl.engine = "enable"\n  ssl.pemfile = "%s"\n' \
          $((base + i)) "$pem"
        [ -z "$commands" ] || printf '  ssl.openssl.ssl-conf-cmd = (%s)\n' "$commands"
        printf '}\n'
        i=$((i + 1))
      done
    } >"$work/lighttpd-tls.conf"
    lighttpd -D -f "$work/lighttpd-tls.conf" &
    # The service answers a name it does not know with 404, through the proxy too.
    keep_if_answers $! "[ \"\$(curl -s -o /dev/null -w '%{http_code}' --cacert '$(dirname "${1%%|*}")/ca.pem' 'https://localhost:$base$tls_path?get=probe')\" = 404 ]" &&
      return 0
  done
  echo "lighttpd with TLS did not start:" >&2
  cat "$work/lighttpd-tls-error.log" >&2 2>/dev/null || true
  return 1
}

# Starts Xvfb on a free display with a window manager; exports DISPLAY.
start_desktop() {
  unset QT_QPA_PLATFORM
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  # -noreset: the server would otherwise reset, refusing connections for a moment, each
  # time its last client (such as the probe below) leaves.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for "[ -s '$work/display' ]" 300
  export DISPLAY=":$(cat "$work/display")"
  wait_for "xdotool getdisplaygeometry" 300
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for "wmctrl -m" 300 || { cat "$work/openbox.log" >&2; return 1; }
}

# How many icons Windows programs under Wine have docked in the tray's panel: its children
# but the tray's own one. (Wine docks them from its own desktop process, so they bear no
# program name.)
wine_tray_icons() {
  xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ { getline
                                                                 print ($2 ~ /^child/ ? $1 - 1 : 0)
                                                                 exit }'
}

# How many colours the screen shows where the first icon of a Windows program under Wine is
# docked in the tray's panel: dozens for an icon drawn, one or two for an empty slot, 0 when
# no icon is docked.
wine_icon_colours() {
  local geometry
  geometry=$(xwininfo -root -tree 2>/dev/null |
    awk '/"panel": \("panel" "trayer"\)/ { indent = match($0, /[^ ]/); next }
         indent && match($0, /[^ ]/) <= indent { exit }
         indent && /\("explorer.exe" "explorer.exe"\)/ { print; exit }' |
    sed -E 's/.* ([0-9]+x[0-9]+)\+-?[0-9]+\+-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\1+\2+\3/')
  if [ -z "$geometry" ]; then
    echo 0
    return
  fi
  import -window root png:- | convert png:- -crop "$geometry" +repage -format %k info:
}

# Starts an XEmbed notification area (trayer) along the bottom edge of the desktop.
start_tray() {
  trayer --edge bottom --height 32 --tint 0x808080 --transparent true --alpha 0 \
    >"$work/trayer.log" 2>&1 &
  pids+=($!)
  wait_for "xdotool search --classname trayer" 300
}

# The program's icon window, embedded in the tray's panel:
# "ID "tolvane": ("tolvane" "tolvane")  WxH+x+y  +X+Y". The program must run as "tolvane".
icon_line() {
  xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ { panel = 1 }
                              panel && /\("tolvane" "tolvane"\)/ { print; exit }'
}

# The screen's picture now, to be compared with later ones: shoot FILE.
shoot() {
  import -window root "$1"
}

# Waits until the screen differs from the picture BEFORE and then holds still, so that what
# the program paints after an event is all in it, and saves that picture to OUT:
# shoot_changed BEFORE OUT. Fails after 50 shots without it.
shoot_changed() {
  local before=$1 out=$2 i last="$work/shot-last.png" now="$work/shot-now.png"
  cp "$before" "$last"
  for ((i = 0; i < 50; i++)); do
    shoot "$now"
    if ! compare -metric AE "$before" "$now" null: 2>/dev/null &&
      compare -metric AE "$last" "$now" null: 2>/dev/null; then
      mv "$now" "$out"
      return 0
    fi
    mv "$now" "$last"
  done
  echo "the screen did not change and hold still" >&2
  return 1
}

# Clicks the middle of the program's tray icon: click_icon [xdotool click options] BUTTON.
click_icon() {
  local width height x y
  read -r width height x y < <(icon_line | sed -E 's/.* ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2 \3 \4/')
  xdotool mousemove $((x + width / 2)) $((y + height / 2)) click "$@"
}
