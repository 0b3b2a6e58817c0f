# Shared by the system tests: a lighttpd on 127.0.0.1 serving the test service, and the
# clean-up of every process a test started (each by its own PID).
set -euo pipefail

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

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

# Whether the URL answers as the test service does for a name it does not know.
answers_as_service() {
  [ "$(curl -sf "$1?get=probe")" = $'NG\r' ]
}

# Starts lighttpd on 127.0.0.1 with the test service; sets service_url. A request is in
# $work/access.log once it has been answered.
start_service() {
  local here root port attempt
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  root="$work/www"
  mkdir -p "$root/cgi-bin"
  cp "$here/fixtures/register.cgi" "$root/cgi-bin/"
  for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    cat > "$work/lighttpd.conf" <<CONF
server.modules = ("mod_cgi", "mod_accesslog")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$root"
server.errorlog = "$work/lighttpd-error.log"
accesslog.filename = "$work/access.log"
cgi.assign = (".cgi" => "")
CONF
    lighttpd -D -f "$work/lighttpd.conf" &
    local pid=$!
    # The probe must reach this lighttpd and its service, not another server on the port.
    if wait_for "answers_as_service http://127.0.0.1:$port/cgi-bin/register.cgi" 50 &&
      kill -0 "$pid" 2>/dev/null; then
      pids+=("$pid")
      service_url="http://127.0.0.1:$port/cgi-bin/register.cgi"
      return 0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  echo "lighttpd did not start" >&2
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

# Clicks the middle of the program's tray icon: click_icon [xdotool click options] BUTTON.
click_icon() {
  local width height x y
  read -r width height x y < <(icon_line | sed -E 's/.* ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2 \3 \4/')
  xdotool mousemove $((x + width / 2)) $((y + height / 2)) click "$@"
}
