#!/usr/bin/env bash
# The window as an ordinary user runs an installed copy: started as nobody from a folder that
# user may read but not write, with a settings file beside the program. Its first start makes
# the user's own folder, takes the file beside as its starting values, sends to the address
# that file names, and saves to the user's own file at the close; the file beside stays as
# it was. As root only, to become another user.
# Usage: window_as_user_under_xvfb.sh PATH_TO_TOLVANE
source "$(dirname "$0")/lib.sh"
program=$1
[ "$(id -u)" = 0 ] || { echo "skipped: needs root, to become an ordinary user"; exit 77; }
start_service
start_desktop

# The user may pass through the work folder, read the program's folder and own a home.
chmod 711 "$work"
install -d -m 755 "$work/programs"
install -m 755 "$program" "$work/programs/tolvane"
printf '[System]\r\nCheckURL=%s\r\nUsername=alice\r\n' "$service_url" >"$work/programs/tolvane.ini"
cp "$work/programs/tolvane.ini" "$work/beside-before"
install -d -m 700 -o nobody -g nogroup "$work/home" "$work/runtime-nobody"
own="$work/home/.config/tolvane/tolvane.ini"

setpriv --reuid=nobody --regid=nogroup --clear-groups -- env -i PATH=/usr/bin:/bin \
  DISPLAY="$DISPLAY" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime-nobody" LANG=C.UTF-8 \
  "$work/programs/tolvane" >"$work/tolvane.log" 2>&1 &
tolvane=$!
pids+=("$tolvane")
fail() {
  echo "$1" >&2
  cat "$work/tolvane.log" >&2
  exit 1
}
wait_for "xdotool search --onlyvisible --name '^Tolvane Version '" 300 || fail "no window"
window=$(xdotool search --onlyvisible --name '^Tolvane Version ' | head -n 1)

[ -f "$own" ] || fail "the first start made no file of the user's own"
[ "$(stat -c %U "$(dirname "$own")")" = nobody ] || fail "the user's folder is not the user's"
cmp -s "$own" "$work/beside-before" || fail "the user's file did not start as the file beside"

# 手動Get, four tabs from the user name box, asks the service that the file beside names.
xdotool windowactivate --sync "$window"
xdotool key --delay 20 Tab Tab Tab Tab space
wait_for "queries | grep -qx 'get=alice'" 300 || fail "no get reached the service: $(queries)"

# The close saves into the user's own file, and the program ends.
wmctrl -i -c "$window"
wait_for "! kill -0 $tolvane 2>/dev/null" 300 || fail "the close did not end the program"
grep -q $'^CheckURL='"$service_url"$'\r$' "$own" || fail "saved: $(cat -A "$own")"
[ "$(stat -c %U "$own")" = nobody ] || fail "the saved file is not the user's"
cmp -s "$work/programs/tolvane.ini" "$work/beside-before" || fail "the file beside was changed"
echo "window as an ordinary user under Xvfb: ok"
