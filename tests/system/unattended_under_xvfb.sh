#!/usr/bin/env bash
# The unattended start: `tolvane /I1 /Nalice /U…` sends set and then get at once, maps no
# window, shows only its icon, and a double click on the icon shows the running window.
# Usage: unattended_under_xvfb.sh PATH_TO_TOLVANE ARTEFACT_DIR
source "$(dirname "$0")/lib.sh"
program=$1
artefacts=$2
mkdir -p "$artefacts"
start_service
start_desktop
start_tray

cp "$program" "$work/tolvane"
"$work/tolvane" /I1 /Nalice "/U$service_url" >"$work/tolvane.log" 2>&1 &
pids+=($!)
requests="$work/www/cgi-bin/requests.log"
wait_for "[ \$(grep -c alice '$requests') -ge 2 ]" 300
[ "$(grep alice "$requests" | tr '\n' ' ')" = "set=alice get=alice " ] ||
  { echo "requests: $(cat "$requests")" >&2; exit 1; }
wait_for '[ -n "$(icon_line)" ]' 300
if xdotool search --onlyvisible --name 'Tolvane|実行中' >/dev/null; then
  echo "the unattended start mapped a window" >&2
  exit 1
fi

# The requests are logged before they are answered, so the first double click may come
# while the first run still waits: the window then shows, and the run's end hides it
# again, as it should. A person would click once more.
running_window="xdotool search --onlyvisible --name '^間隔 1分で実行中．．．$'"
for attempt in 1 2 3; do
  click_icon --repeat 2 --delay 80 1
  wait_for "$running_window" 30 2>/dev/null && break
done
wait_for "$running_window" 10
sleep 0.5  # lets the window be painted; only the screenshot needs it
import -window root "$artefacts/unattended.png"
echo "unattended start under Xvfb: ok ($artefacts/unattended.png)"
