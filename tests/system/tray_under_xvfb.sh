#!/usr/bin/env bash
# The notification-area icon in a real XEmbed tray: the icon appears when the tray starts
# after the program; minimising leaves only the icon (no window, no taskbar entry); a double
# click on the icon brings the window back; single and right clicks change nothing. Then
# 開始 minimises the program itself, and one double click brings the window back, each time
# of several in a row.
# Usage: tray_under_xvfb.sh PATH_TO_TOLVANE ARTEFACT_DIR
source "$(dirname "$0")/lib.sh"
program=$1
artefacts=$2
mkdir -p "$artefacts"
start_service
start_desktop

# A copy, so that the settings file lands in the work folder, not beside the build.
cp "$program" "$work/tolvane"
printf '[System]\r\nCheckURL=%s\r\nUsername=alice\r\n[Timer]\r\nInterval=1\r\n' \
  "$service_url" >"$work/tolvane.ini"
"$work/tolvane" >"$work/tolvane.log" 2>&1 &
pids+=($!)
title='^Tolvane Version '
wait_for "xdotool search --onlyvisible --name '$title'" 300
window=$(xdotool search --onlyvisible --name "$title" | head -n 1)

# The icon was added while no notification area existed.
start_tray

wait_for '[ -n "$(icon_line)" ]' 300

shown() { xdotool search --onlyvisible --name "$title" >/dev/null && wmctrl -l | grep -q 'Tolvane Version '; }
gone() { ! xdotool search --onlyvisible --name "$title" >/dev/null && ! wmctrl -l | grep -q 'Tolvane Version '; }
# Whether the program shows the icon's tip.
tip_shown() {
  local w
  for w in $(xdotool search --onlyvisible --class tolvane); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && return 0
  done
  return 1
}
desktops() { wmctrl -d | wc -l; }
# Nothing is to happen: before looking, make sure that the program and the window manager
# have handled every click so far. The program shows the tip for a hover that comes after
# the clicks; the window manager then answers a request of ours (one more desktop, and back),
# which it takes after any window the program asked it to show before.
caught_up() {
  local width height x y count
  read -r width height x y < <(icon_line | sed -E 's/.* ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2 \3 \4/')
  xdotool mousemove $((x + width / 2 + 1)) $((y + height / 2 + 1))
  wait_for tip_shown 300
  count=$(desktops)
  wmctrl -n $((count + 1))
  wait_for "[ \$(desktops) -eq $((count + 1)) ]" 300
  wmctrl -n "$count"
  wait_for "[ \$(desktops) -eq $count ]" 300
  xdotool mousemove 0 0
  wait_for '! tip_shown' 300
}

# Minimise: the window leaves the screen and the window manager's list (the taskbar).
xdotool windowminimize "$window"
wait_for gone 300
[ -n "$(icon_line)" ] || { echo "the icon went away on minimising" >&2; exit 1; }

# A single click and a right click leave it there.
click_icon 1
click_icon 3
caught_up
gone || { echo "a single or right click brought the window back" >&2; exit 1; }

# A double click brings it back.
click_icon --repeat 2 --delay 80 1
wait_for shown 300

# And with the window shown, single and right clicks open nothing.
windows_before=$(xdotool search --onlyvisible --class tolvane | wc -l)
click_icon 1
click_icon 3
caught_up
shown || { echo "a click on the icon hid the window" >&2; exit 1; }
[ "$(xdotool search --onlyvisible --class tolvane | wc -l)" -eq "$windows_before" ] ||
  { echo "a click on the icon opened a window" >&2; exit 1; }

# 開始: focus goes from the user name box to the button. Each round, the pair is sent and the
# program leaves only its icon; one double click, never repeated, brings the running window
# back and it stays; 中止 then returns to the stopped window.
running="xdotool search --onlyvisible --name '^間隔 1分で実行中．．．$'"
running_gone() { ! xdotool search --onlyvisible --name '^間隔 ' >/dev/null; }
xdotool windowactivate --sync "$window"
xdotool key --delay 20 Tab Tab Tab Tab Tab Tab
for round in 1 2 3 4 5 6; do
  xdotool windowactivate --sync "$window"
  xdotool key space
  wait_for "[ \$(grep -c 'get=alice' '$work/access.log') -ge $round ]" 300
  wait_for running_gone 300
  [ -n "$(icon_line)" ] || { echo "round $round: the icon went away" >&2; exit 1; }
  click_icon --repeat 2 --delay 80 1
  wait_for "$running" 50 ||
    { echo "round $round: one double click did not bring the window back" >&2; exit 1; }
  caught_up
  eval "$running" >/dev/null || { echo "round $round: the window went away again" >&2; exit 1; }
  xdotool windowactivate --sync "$window"
  xdotool key space
  wait_for shown 300
done

import -window root "$artefacts/tray.png"
echo "tray under Xvfb: ok ($artefacts/tray.png)"
