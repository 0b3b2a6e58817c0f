#!/usr/bin/env bash
# Tolvane.exe under Wine on a desktop with a window manager and a notification area,
# against the registration service on 127.0.0.1: manual Set and Get by clicking, the settings file
# written at close, the unattended start sending its pair at once over https with only its
# icon, the icon drawn at each of ten unattended starts, a second start's box in front of the
# running window it brings forward, and tolvane-cli.exe set/get, over both families too (as
# root: the name of both is made in a mount namespace). Screenshots are kept among the
# artefacts.
# Usage: windows_under_wine.sh TOLVANE_EXE TOLVANE_CLI_EXE|- ARTEFACT_DIR WINE_PREFIX
#        WINDOW_CONTROLS_EXE
# The prefix is made on first use and kept between runs; it serves no other tests, since a
# prefix for windows without a display would not show them here.
dual_stack_name=dual.test dual_stack_optional=1
source "$(dirname "$0")/lib.sh"
program=$1
cli=$2
artefacts=$3
export WINEPREFIX=$4
window_controls=$5
mkdir -p "$artefacts"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winedbg.exe=d"
# A Japanese user, as the program's users are: Wine's menu font then has the Japanese
# characters of the menu bar. (The test's file names are ASCII.)
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

listen_ipv6=1 start_service
start_desktop
start_tray
# What the desktop showed when a step failed.
trap 'import -window root "$artefacts/windows-failure.png" 2>/dev/null || true' ERR

# One wineserver for every program of the test, stopped with the test.
mkdir -p "$WINEPREFIX"
wineserver -f -p >"$work/wineserver.log" 2>&1 &
pids+=($!)
timeout 300 wine wineboot --init >"$work/wineboot.log" 2>&1 </dev/null

app="$work/app"
mkdir -p "$app"
cp "$program" "$app/Tolvane.exe"
cp "$(dirname "$program")/Tolvane.html" "$app/" 2>/dev/null || true

# Every program under Wine runs within a time-out: a window that cannot show would hang.
# Started in the background, its PID is the time-out's own, which passes a kill on to Wine.
run_windows() {
  exec timeout --kill-after=10 120 wine "$@" </dev/null
}

# --- The window: manual Set and Get by clicking, then closing writes the settings. ---
run_windows "$app/Tolvane.exe" >"$work/window.log" 2>&1 &
window_pid=$!
pids+=("$window_pid")
wait_for "xdotool search --onlyvisible --name '^Tolvane Version'" 600
window=$(xdotool search --onlyvisible --name '^Tolvane Version' | head -1)
# The X window holds the menu bar and the client area; the client area is 640x221.
# xwininfo, not xdotool, for the place: xdotool adds the frame's offset a second time.
read -r left top width height < <(xwininfo -id "$window" |
  awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF}
       /Height:/{h=$NF} END{print x, y, w, h}')
[ "$width" = 640 ] || { echo "client width $width, not 640" >&2; exit 1; }
client_top=$((top + height - 221))
# Clicks the middle of a control given by its design place (left top width height).
click_control() {
  xdotool mousemove $((left + $1 + $3 / 2)) $((client_top + $2 + $4 / 2)) click 1
}
# The window's controls as the program holds them: "* left top right bottom text" for the
# one with the focus, " …" for the others.
controls() {
  timeout 30 wine "$window_controls" 'Tolvane Version' </dev/null 2>/dev/null
}
# Whether the control with the focus is the one at a design place (left top width height).
focused() {
  controls | awk -v x=$((left + $1 + $3 / 2)) -v y=$((client_top + $2 + $4 / 2)) \
    '$1 == "*" && $2 <= x && x < $4 && $3 <= y && y < $5 { found = 1 } END { exit !found }'
}
# The first click only brings the window to the front.
click_control 0 0 10 10
wait_for "[ \"\$(xdotool getactivewindow)\" = $window ]" 100
type_into() {
  click_control "$@"
  wait_for "focused $*" 100 || { echo "the click did not focus the box: $(controls)" >&2; exit 1; }
  xdotool key ctrl+a
}
type_into 88 16 345 20   # the check URL box
xdotool type --delay 20 "$service_url"
type_into 88 48 177 20   # the user name box
xdotool type --delay 20 alice
click_control 88 80 73 25    # 手動Set
# A click while the set waits would be refused as a second request: the status box shows
# the reply once the set is done.
wait_for "service_admin show alice | grep -q \$'^alice\tIPv4\t127.0.0.1\t'" 300
wait_for "controls | grep -q ' OK alice = 127.0.0.1 (IPv4) at '" 300 ||
  { echo "the set's reply is not shown: $(controls)" >&2; exit 1; }
shoot "$work/before-get.png"
click_control 168 80 73 25   # 手動Get
wait_for "queries | grep -qx 'get=alice'" 300
shoot_changed "$work/before-get.png" "$artefacts/windows-window.png"
click_control 560 0 73 25    # 終了
wait_for "! kill -0 $window_pid" 300
# The settings file is named after the executable: Tolvane.ini.
ini="$app/Tolvane.ini"
[ -f "$ini" ] || { echo "no settings file at close: $(ls "$app")" >&2; exit 1; }
for expected in "Username=alice" "CheckURL=$service_url"; do
  grep -qF "$expected" "$ini" || { echo "settings lack $expected:" >&2; cat "$ini" >&2; exit 1; }
done

# --- The unattended start over https: the pair at once, only the icon. ---
# lighttpd with TLS in front of the service; its certificate authority is named by the
# settings file, as a user of a self-hosted service names it.
pki="$work/pki"
make_test_ca "$pki"
make_test_leaf "$pki" server DNS:localhost
start_tls_front "$pki/server.pem"
sed -i 's|^\[System\]\r$|&\nCAFile=Z:'"${pki//\//\\\\}"'\\ca.pem\r|' "$ini"
grep -q '^CAFile=Z:' "$ini" || { echo "no CA file in the settings:" >&2; cat "$ini" >&2; exit 1; }
started=$(queries | wc -l)
run_windows "$app/Tolvane.exe" /I1 /Nalice "/Uhttps://localhost:${tls_ports[0]}$tls_path" \
  >"$work/unattended.log" 2>&1 &
unattended_pid=$!
pids+=("$unattended_pid")
wait_for "[ \$(queries | tail -n +$((started + 1)) | grep -c alice) -ge 2 ]" 600
[ "$(queries | tail -n +$((started + 1)) | grep alice | head -n 2 | tr '\n' ' ')" = "set=alice get=alice " ] ||
  { echo "requests: $(queries)" >&2; exit 1; }
wait_for '[ "$(wine_tray_icons)" -ge 1 ]' 300
import -window root "$artefacts/windows-unattended.png"
if xdotool search --onlyvisible --name 'Tolvane|実行中' >/dev/null; then
  echo "the unattended start mapped a window" >&2
  exit 1
fi
kill "$unattended_pid"
wait "$unattended_pid" 2>/dev/null || true
wait_for '[ "$(wine_tray_icons)" = 0 ]' 100

# --- The unattended start again and again: each time its icon is drawn in the tray. ---
# An empty slot there (no picture, no tip, no answer to a double click) would leave the
# hidden window out of reach. Each start costs about three seconds here.
icon_drawn() { [ "$(wine_icon_colours)" -ge 16 ]; }
for ((start = 1; start <= 10; start++)); do
  run_windows "$app/Tolvane.exe" /I1 "/Nagain$start" "/U$service_url" >"$work/again.log" 2>&1 &
  again_pid=$!
  pids+=("$again_pid")
  # Once the get is answered, the window has gone and the icon is all there is.
  wait_for "queries | grep -qx get=again$start" 600
  if ! wait_for icon_drawn 100; then
    import -window root "$artefacts/windows-icon-not-drawn.png"
    echo "start $start: no icon drawn in the tray ($(wine_icon_colours) colours)" >&2
    exit 1
  fi
  kill "$again_pid"
  wait "$again_pid" 2>/dev/null || true
  wait_for '[ "$(wine_tray_icons)" = 0 ]' 100
done

# --- A second start brings the running window forward; its box stands in front. ---
run_windows "$app/Tolvane.exe" >"$work/first.log" 2>&1 &
first_pid=$!
pids+=("$first_pid")
wait_for "xdotool search --onlyvisible --name '^Tolvane Version'" 600
first=$(xdotool search --onlyvisible --name '^Tolvane Version' | head -1)
# The box above the running window in the window manager's stacking, bottom to top.
box_in_front() {
  local stacking
  stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  awk -v box="$(printf '0x%x' "$box")" -v first="$(printf '0x%x' "$first")" '
    { for (i = 1; i <= NF; i++) { if ($i == box) b = i; if ($i == first) f = i } }
    END { exit !(b && f && b > f) }' <<<"$stacking"
}
# Starts the program again with a value, which it says in a box it does not take, and waits
# for the box: box_pid and box are the start's and its box's.
start_with_box() {
  run_windows "$app/Tolvane.exe" "/N$1" >"$work/box-$1.log" 2>&1 &
  box_pid=$!
  pids+=("$box_pid")
  wait_for "xdotool search --onlyvisible --name '^Tolvane\$'" 600
  box=$(xdotool search --onlyvisible --name '^Tolvane$' | head -1)
}
# Out of the way, as while the user works elsewhere: the second start brings it back.
xdotool windowminimize --sync "$first"
shoot "$work/before-box.png"
start_with_box bob
wait_for "xdotool search --onlyvisible --name '^Tolvane Version'" 100 ||
  { echo "the second start did not bring the running window back" >&2; exit 1; }
wait_for box_in_front 50 || { echo "the box stands behind the running window" >&2; exit 1; }
# Once the screen holds still, a window that came forward late would cover the box.
shoot_changed "$work/before-box.png" "$artefacts/windows-second-start.png"
box_in_front || { echo "the running window came over the box" >&2; exit 1; }
[ "$(xdotool getactivewindow)" = "$box" ] ||
  { echo "the box is not the active window: $(xdotool getactivewindow)" >&2; exit 1; }
xdotool key Return
wait_for "! kill -0 $box_pid" 100 || { echo "OK did not close the box" >&2; exit 1; }

# A running copy too busy to come forward at once (stopped here) does so only after the
# box of a later start is up: it must not cover the box then either.
xdotool windowminimize --sync "$first"
shoot "$work/before-busy.png"
first_program=$(pgrep -P "$first_pid")
kill -STOP "$first_program"
start_with_box carol
kill -CONT "$first_program"
wait_for "xdotool search --onlyvisible --name '^Tolvane Version'" 100 ||
  { echo "the running copy did not come forward once free" >&2; exit 1; }
shoot_changed "$work/before-busy.png" "$artefacts/windows-busy-second-start.png"
box_in_front || { echo "the running window, come forward late, covers the box" >&2; exit 1; }
kill "$box_pid" "$first_pid"
wait "$box_pid" "$first_pid" 2>/dev/null || true

# --- tolvane-cli.exe against the same service. ---
if [ "$cli" = - ]; then
  echo "Tolvane.exe under Wine: ok; no tolvane-cli.exe was built to try"
  exit 0
fi
out=$(timeout 120 wine "$cli" set --url "$service_url" --name bob </dev/null)
[[ "$out" == "OK bob = 127.0.0.1 (IPv4) at "* ]] || { echo "cli set printed: $(printf %q "$out")" >&2; exit 1; }
out=$(timeout 120 wine "$cli" get --url "$service_url" --name bob </dev/null | tr -d '\r')
[ "$out" = "127.0.0.1" ] || { echo "cli get printed: $(printf %q "$out")" >&2; exit 1; }
if [ -n "$dual_stack_name" ]; then
  url=${service_url/127.0.0.1/$dual_stack_name}
  out=$(timeout 120 wine "$cli" set --url "$url" --name carol --family both </dev/null | tr -d '\r')
  [[ "$out" == $'IPv4\tOK carol = 127.0.0.1 (IPv4) at '*$'\nIPv6\tOK carol = ::1 (IPv6) at '* ]] ||
    { echo "cli set over both printed: $(printf %q "$out")" >&2; exit 1; }
  out=$(timeout 120 wine "$cli" get --url "$url" --name carol --family both </dev/null | tr -d '\r')
  [ "$out" = $'IPv4\t127.0.0.1\nIPv6\t::1' ] ||
    { echo "cli get over both printed: $(printf %q "$out")" >&2; exit 1; }
fi
echo "Tolvane.exe and tolvane-cli.exe under Wine: ok"
