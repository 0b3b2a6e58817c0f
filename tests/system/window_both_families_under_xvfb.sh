#!/usr/bin/env bash
# The window with AddressFamily=both on a real X server: 手動Set and 手動Get reach the service
# behind lighttpd over IPv4 and over IPv6, under a name of both families; the screenshot
# shows both replies and both addresses.
# Usage: window_both_families_under_xvfb.sh PATH_TO_TOLVANE ARTEFACT_DIR
dual_stack_name=dual.test
source "$(dirname "$0")/lib.sh"
program=$1
artefacts=$2
mkdir -p "$artefacts"
listen_ipv6=1 start_service
url=${service_url/127.0.0.1/$dual_stack_name}
start_desktop

# A copy, so that the settings file beside it is the work folder's.
cp "$program" "$work/tolvane"
printf '[System]\r\nCheckURL=%s\r\nUsername=alice\r\nAddressFamily=both\r\n' "$url" >"$work/tolvane.ini"
"$work/tolvane" >"$work/tolvane.log" 2>&1 &
pids+=($!)
wait_for "xdotool search --onlyvisible --name '^Tolvane Version '" 300
window=$(xdotool search --onlyvisible --name '^Tolvane Version ' | head -n 1)
xdotool windowactivate --sync "$window"

# Focus starts in the user name box, filled from the settings; 手動Set is three tabs on.
xdotool key --delay 20 Tab Tab Tab space
wait_for "service_admin show alice | grep -q \$'^alice\tIPv6\t::1\t'" 300
service_admin show alice | grep -q $'^alice\tIPv4\t127.0.0.1\t' ||
  { echo "records: $(service_admin show alice)" >&2; exit 1; }
shoot "$work/before-get.png"
xdotool key --delay 20 Tab space
wait_for "[ \$(queries | grep -cx 'get=alice') = 2 ]" 300
shoot_changed "$work/before-get.png" "$artefacts/window-both-families.png"
echo "window over both families under Xvfb: ok ($artefacts/window-both-families.png)"
