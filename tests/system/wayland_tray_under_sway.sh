#!/usr/bin/env bash
# The window on a Wayland-only desktop: sway with its headless backend and waybar's tray (a
# StatusNotifierItem host) on the session's D-Bus, with no X server anywhere. The window comes
# up and its icon is registered with the StatusNotifierWatcher; started as an icon only, the
# host's activation of the item (what waybar sends on a click) brings the window up.
# Run as root, the desktop runs as nobody, as a real session would run as its user.
# Usage: wayland_tray_under_sway.sh TOLVANE ARTEFACT_DIR
source "$(dirname "$0")/lib.sh"
program=$1
artefacts=$2
mkdir -p "$artefacts"
fail() { echo "$*" >&2; exit 1; }
for tool in sway waybar swaymsg busctl dbus-run-session; do
  command -v "$tool" >/dev/null || fail "no $tool: run scripts/install-deps.sh"
done

# The session's own folder, its user's: configuration, logs, home and runtime folder.
chmod 755 "$work"
session=$work/session
mkdir -p "$session"
mkdir -m 700 "$session/runtime" "$session/home"
cat >"$session/sway.conf" <<CONF
output HEADLESS-1 resolution 1024x768
exec waybar -c $session/waybar.json >$session/waybar.log 2>&1
CONF
cat >"$session/waybar.json" <<'JSON'
{ "layer": "top", "position": "bottom", "modules-right": ["tray"], "tray": { "icon-size": 16 } }
JSON

# What runs inside the session, as its user.
cat >"$session/session.sh" <<'SESSION'
set -euo pipefail
wait_for() {
  local i
  for ((i = 0; i < $2; i++)); do
    eval "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "gave up waiting for: $1" >&2
  return 1
}
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
pids+=($!)
wait_for "ls '$XDG_RUNTIME_DIR' | grep -Eq '^wayland-[0-9]+\$'" 300 || { cat "$WORK/sway.log" >&2; exit 1; }
WAYLAND_DISPLAY=$(ls "$XDG_RUNTIME_DIR" | grep -E '^wayland-[0-9]+$' | head -n 1)
SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
export WAYLAND_DISPLAY SWAYSOCK XDG_SESSION_TYPE=wayland
watcher() {
  busctl --user get-property org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.kde.StatusNotifierWatcher "$1"
}
wait_for "watcher IsStatusNotifierHostRegistered | grep -qx 'b true'" 300 ||
  { echo "no tray host: $(cat "$WORK/waybar.log")" >&2; exit 1; }
window_shown() { swaymsg -t get_tree | grep -q '"name": "Tolvane Version '; }
# The one item registered: "SERVICE/PATH" (or a service alone, whose path is the usual one).
item() { watcher RegisteredStatusNotifierItems | grep -o '"[^"]*"' | tr -d '"' | head -n 1; }

# A plain start: the window and the icon.
"$PROGRAM" >"$WORK/tolvane.log" 2>&1 &
window_pid=$!
pids+=("$window_pid")
wait_for window_shown 300 || { echo "no window: $(cat "$WORK/tolvane.log")" >&2; exit 1; }
wait_for '[ -n "$(item)" ]' 300 || { echo "no icon: $(cat "$WORK/tolvane.log")" >&2; exit 1; }
kill "$window_pid"
wait "$window_pid" 2>/dev/null || true
wait_for '! window_shown && [ -z "$(item)" ]' 300 || { echo "the icon outlived its program" >&2; exit 1; }

# Started as its icon alone, the host's activation brings the window up.
"$PROGRAM" -iconic >"$WORK/tolvane.log" 2>&1 &
window_pid=$!
pids+=("$window_pid")
wait_for '[ -n "$(item)" ]' 300 || { echo "no icon: $(cat "$WORK/tolvane.log")" >&2; exit 1; }
sleep 0.5
! window_shown || { echo "an icon-only start showed its window" >&2; exit 1; }
entry=$(item)
service=${entry%%/*}
path=/${entry#*/}
[ "$entry" != "$service" ] || path=/StatusNotifierItem
busctl --user call "$service" "$path" org.kde.StatusNotifierItem Activate ii 0 0
wait_for window_shown 300 || { echo "activation left the window hidden" >&2; exit 1; }
echo "Wayland session: ok"
SESSION

# A copy in the session's folder: the build tree may lie where its user cannot enter (a
# checkout under /root, a private temporary folder).
cp "$program" "$session/tolvane"
as_session_user=()
if [ "$(id -u)" = 0 ]; then
  chown -R nobody:nogroup "$session"
  as_session_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
status=0
timeout --kill-after=10 120 "${as_session_user[@]}" env -i PATH=/usr/bin:/bin \
  HOME="$session/home" XDG_RUNTIME_DIR="$session/runtime" LANG=C.UTF-8 \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  WORK="$session" PROGRAM="$session/tolvane" \
  dbus-run-session -- bash "$session/session.sh" >"$work/session.log" 2>&1 || status=$?
for log in sway waybar tolvane; do cp "$session/$log.log" "$artefacts/wayland-$log.log" 2>/dev/null || true; done
[ "$status" = 0 ] || fail "$(cat "$work/session.log")"
cat "$work/session.log"
