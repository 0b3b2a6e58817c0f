#!/usr/bin/env bash
# The notification-area icon in a real XEmbed tray: the icon appears when the tray starts
# after the program; minimising leaves only the icon (no window, no taskbar entry); a double
# click on the icon brings the window back; single and right clicks change nothing.
# Usage: tray_under_xvfb.sh PATH_TO_TOLVANE ARTEFACT_DIR
source "$(dirname "$0")/lib.sh"
program=$1
artefacts=$2
mkdir -p "$artefacts"
start_desktop

# A copy, so that the settings file lands in the work folder, not beside the build.
cp "$program" "$work/tolvane"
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

import -window root "$artefacts/tray.png"
echo "tray under Xvfb: ok ($artefacts/tray.png)"
