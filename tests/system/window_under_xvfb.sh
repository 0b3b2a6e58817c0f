#!/usr/bin/env bash
# The window on a real X server: it opens with its version caption, the keyboard walks its
# controls in their tab order, and 手動Set and 手動Get reach a real web server on 127.0.0.1.
# Usage: window_under_xvfb.sh PATH_TO_TOLVANE ARTEFACT_DIR [lighttpd|apache|nginx]
source "$(dirname "$0")/lib.sh"
program=$1
artefacts=$2
server=${3:-lighttpd}
shot=window-$server
mkdir -p "$artefacts"
start_service "$server"
start_desktop

# A copy, so that the settings file lands in the work folder, not beside the build.
cp "$program" "$work/tolvane"
"$work/tolvane" >"$work/tolvane.log" 2>&1 &
pids+=($!)
wait_for "xdotool search --onlyvisible --name '^Tolvane Version '" 300
window=$(xdotool search --onlyvisible --name '^Tolvane Version ' | head -n 1)
xdotool windowactivate --sync "$window"

# Focus starts in the user name box; the check URL box comes last in the tab order.
xdotool type --delay 5 alice
xdotool key --delay 20 Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 5 "$service_url"
# Back to 手動Set: Shift+Tab skips the two read-only boxes.
xdotool key --delay 20 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
wait_for "service_admin show alice | grep -q \$'^alice\tIPv4\t127.0.0.1\t'" 300
shoot "$work/before-get.png"
xdotool key --delay 20 Tab space
wait_for "queries | grep -qx 'get=alice'" 300
shoot_changed "$work/before-get.png" "$artefacts/$shot.png"
echo "window under Xvfb: ok ($artefacts/$shot.png, $server)"
