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
# Nothing is to happen: give the program the time a reaction would take, then look.
settle() { sleep 0.5; }

# Minimise: the window leaves the screen and the window manager's list (the taskbar).
xdotool windowminimize "$window"
wait_for gone 300
[ -n "$(icon_line)" ] || { echo "the icon went away on minimising" >&2; exit 1; }

# A single click and a right click leave it there.
click_icon 1
click_icon 3
settle
gone || { echo "a single or right click brought the window back" >&2; exit 1; }

# A double click brings it back.
click_icon --repeat 2 --delay 80 1
wait_for shown 300

# And with the window shown, single and right clicks open nothing.
windows_before=$(xdotool search --onlyvisible --class tolvane | wc -l)
click_icon 1
click_icon 3
settle
shown || { echo "a click on the icon hid the window" >&2; exit 1; }
[ "$(xdotool search --onlyvisible --class tolvane | wc -l)" -eq "$windows_before" ] ||
  { echo "a click on the icon opened a window" >&2; exit 1; }

import -window root "$artefacts/tray.png"
echo "tray under Xvfb: ok ($artefacts/tray.png)"
