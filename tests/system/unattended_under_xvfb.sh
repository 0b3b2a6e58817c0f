#!/usr/bin/env bash
# The unattended start: `tolvane /I1 /Nalice /U…` sends set and then get at once, maps no
# window, shows only its icon, and a double click on the icon shows the running window.
# Usage: unattended_under_xvfb.sh PATH_TO_TOLVANE ARTEFACT_DIR [lighttpd|apache|nginx]
source "$(dirname "$0")/lib.sh"
program=$1
artefacts=$2
server=${3:-lighttpd}
shot=unattended-$server
mkdir -p "$artefacts"
start_service "$server"
start_desktop
start_tray

cp "$program" "$work/tolvane"
"$work/tolvane" /I1 /Nalice "/U$service_url" >"$work/tolvane.log" 2>&1 &
pids+=($!)
wait_for "[ \$(queries | grep -c alice) -ge 2 ]" 300
[ "$(queries | grep alice | head -n 2 | tr '\n' ' ')" = "set=alice get=alice " ] ||
  { echo "requests: $(queries)" >&2; exit 1; }
service_admin show alice | grep -q $'^alice\tIPv4\t127.0.0.1\t' ||
  { echo "recorded: $(service_admin list)" >&2; exit 1; }
wait_for '[ -n "$(icon_line)" ]' 300
if xdotool search --onlyvisible --name 'Tolvane|実行中' >/dev/null; then
  echo "the unattended start mapped a window" >&2
  exit 1
fi

# One double click on the icon brings the running window back, and it stays: the first run
# minimises only a window that no one asked to see, whether its reply came before the click
# or comes after it.
running_window="xdotool search --onlyvisible --name '^間隔 1分で実行中．．．$'"
shoot "$work/before-click.png"
click_icon --repeat 2 --delay 80 1
wait_for "$running_window" 50 || { echo "one double click did not bring the window back" >&2; exit 1; }
shoot_changed "$work/before-click.png" "$artefacts/$shot.png"
eval "$running_window" >/dev/null || { echo "the window went away again" >&2; exit 1; }
echo "unattended start under Xvfb: ok ($artefacts/$shot.png, $server)"
