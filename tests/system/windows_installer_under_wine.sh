#!/usr/bin/env bash
# The Windows installer as a user runs it, under Wine: a silent install into Program Files
# with Start-menu entries that start the program and open its help; the installed window
# keeps its settings in %APPDATA%\Tolvane\tolvane.ini and tolvane-cli.exe reads that file; an
# install over a running window and an uninstall beside an unattended run in the tray end
# them first, each saving as at logoff; the uninstall removes every installed file and
# leaves the user's settings; the installer and both programs carry version resources.
# Usage: windows_installer_under_wine.sh BUILD_DIR ARTEFACT_DIR WINE_PREFIX
# The prefix is made on first use and kept between runs; the test leaves nothing installed.
source "$(dirname "$0")/lib.sh"
build=$1
artefacts=$2
expected_version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
export WINEPREFIX=$3
mkdir -p "$artefacts"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winedbg.exe=d"
# A Japanese user; the file names of the Start-menu entries are Japanese, and Wine writes
# them in the character set of LC_CTYPE, which C.UTF-8 gives wherever ja_JP's is not built.
export LANG=ja_JP.UTF-8 LC_CTYPE=C.UTF-8
unset LC_ALL

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "$*" >&2; exit 1; }
command -v makensis >/dev/null || skip "no makensis (Debian's nsis) to build the installer"

cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
installers=("$work"/package/Tolvane-*-windows-x64.exe)
[ ${#installers[@]} = 1 ] && [ -f "${installers[0]}" ] || fail "no single installer: ${installers[*]}"

start_desktop
start_tray
trap 'import -window root "$artefacts/installer-failure.png" 2>/dev/null || true' ERR
mkdir -p "$WINEPREFIX"
wineserver -f -p >"$work/wineserver.log" 2>&1 &
pids+=($!)
timeout 300 wine wineboot --init >"$work/wineboot.log" 2>&1 </dev/null ||
  fail "wineboot: $(cat "$work/wineboot.log")"
run_windows() {
  timeout --kill-after=10 120 wine "$@" </dev/null
}

drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Tolvane"
roaming="$drive_c/users/$(id -un)/AppData/Roaming"
settings="$roaming/Tolvane/tolvane.ini"
start_menu_entries() { find "$drive_c" -path '*Start Menu/Programs/Tolvane*'; }
# What an earlier, interrupted run may have left.
rm -rf "$installed" "$roaming/Tolvane"
start_menu_entries | while read -r entry; do rm -rf "$entry"; done

run_windows "${installers[0]}" /S >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
for file in Tolvane.exe tolvane-cli.exe Tolvane.html Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "not installed: $file ($(ls "$installed" 2>&1))"
done
find "$installed" -type f | sort >"$work/installed-files"

# Each carries its version, the publisher's copyright line and its name.
for file in "${installers[0]}" "$installed/Tolvane.exe" "$installed/tolvane-cli.exe"; do
  strings -el "$file" >"$work/strings"
  for value in "$expected_version" "Copyright (C) 2026 The Tolvane developers"; do
    grep -qxF "$value" "$work/strings" || fail "no \"$value\" in the version resource of $file"
  done
done
strings -el "$installed/tolvane-cli.exe" >"$work/strings"
grep -qxF 'tolvane-cli' "$work/strings" || fail "tolvane-cli.exe is not named"

# The Start-menu entries, in Japanese, start what they name: the window from its entry, as a
# user starts it; the help entry names the installed page.
menu=$(find "$drive_c" -path '*Start Menu/Programs/Tolvane' -type d | head -n 1)
for entry in "Tolvane.lnk" "Tolvane ヘルプ.lnk" "Tolvane のアンインストール.lnk"; do
  [ -f "$menu/$entry" ] || fail "no Start-menu entry $entry: $(ls "$menu" 2>&1)"
done
strings -a "$menu/Tolvane ヘルプ.lnk" >"$work/help-entry"
grep -qiF 'C:\Program Files\Tolvane\Tolvane.html' "$work/help-entry" ||
  fail "the help entry names no installed page: $(cat "$work/help-entry")"
run_windows start /unix "$menu/Tolvane.lnk" >"$work/start.log" 2>&1 || fail "start: $(cat "$work/start.log")"
wait_for "xdotool search --onlyvisible --name '^Tolvane Version'" 600 ||
  fail "the Start-menu entry started no window: $(cat "$work/start.log")"
wmctrl -c 'Tolvane Version'
wait_for "! xdotool search --name '^Tolvane Version'" 300 || fail "the window did not close"

# The window from its installed place: a name given on its command line is saved at close.
run_windows "C:\\Program Files\\Tolvane\\Tolvane.exe" /Ncarol >"$work/window.log" 2>&1 &
window_pid=$!
pids+=("$window_pid")
wait_for "xdotool search --onlyvisible --name '^Tolvane Version'" 600 ||
  fail "no window: $(cat "$work/window.log")"
import -window root "$artefacts/installed-windows-window.png"
wmctrl -c 'Tolvane Version'
wait_for "! kill -0 $window_pid" 300 || fail "the window did not close"
grep -qa 'Username=carol' "$settings" 2>/dev/null ||
  fail "nothing saved in $settings: $(find "$drive_c/users" -iname 'tolvane.ini')"
[ ! -e "$installed/Tolvane.ini" ] && [ ! -e "$installed/Tolvane.ini.lock" ] ||
  fail "a settings file beside the installed program"

# The command line from there reads the same file, and names it.
status=0
run_windows "C:\\Program Files\\Tolvane\\tolvane-cli.exe" get >/dev/null 2>"$work/cli.err" ||
  status=$?
[ "$status" = 64 ] &&
  grep -qF 'no check URL: give --url URL or store one in C:\users\' "$work/cli.err" &&
  grep -qF '\AppData\Roaming\Tolvane\tolvane.ini' "$work/cli.err" ||
  fail "tolvane-cli get gave $status: $(cat "$work/cli.err")"

# An upgrade over a running window: the installer asks it to end, it saves as at logoff, and
# the install goes on and succeeds.
run_windows "C:\\Program Files\\Tolvane\\Tolvane.exe" /Ndave >"$work/window.log" 2>&1 &
window_pid=$!
pids+=("$window_pid")
wait_for "xdotool search --onlyvisible --name '^Tolvane Version'" 600 ||
  fail "no window: $(cat "$work/window.log")"
run_windows "${installers[0]}" /S >"$work/upgrade.log" 2>&1 || fail "upgrade: $(cat "$work/upgrade.log")"
wait_for "! kill -0 $window_pid" 300 || fail "the running window was not ended"
grep -qa 'Username=dave' "$settings" || fail "the running window did not save: $(cat "$settings")"
[ "$(find "$installed" -type f | sort)" = "$(cat "$work/installed-files")" ] ||
  fail "the upgrade left another set of files: $(find "$installed" -type f)"

# An uninstall beside an unattended run in the tray: the run saves and ends, and then
# everything goes. The run's pair is refused at once: no service listens on port 1.
# The icon of a window that has ended may stay docked for a moment: the run's own is awaited.
wait_for '[ "$(wine_tray_icons)" = 0 ]' 300 || fail "icons stay docked: $(wine_tray_icons)"
run_windows "C:\\Program Files\\Tolvane\\Tolvane.exe" /I10 /Nerin "/Uhttp://127.0.0.1:1/r.cgi" \
  >"$work/unattended.log" 2>&1 &
unattended_pid=$!
pids+=("$unattended_pid")
wait_for '[ "$(wine_tray_icons)" -ge 1 ]' 600 || fail "no unattended run: $(cat "$work/unattended.log")"
# The uninstaller runs from a copy of itself and ends before that copy is done.
run_windows "C:\\Program Files\\Tolvane\\Uninstall.exe" /S >"$work/uninstall.log" 2>&1 ||
  fail "uninstall: $(cat "$work/uninstall.log")"
wait_for "! kill -0 $unattended_pid" 300 ||
  fail "the unattended run was not ended: $(ls "$installed" 2>&1; cat "$work/unattended.log")"
wait_for '[ ! -e "$installed" ] && [ -z "$(start_menu_entries)" ]' 300 ||
  fail "left after uninstalling: $(find "$installed" 2>&1) $(start_menu_entries)"
grep -qa 'Username=erin' "$settings" || fail "the unattended run did not save: $(cat "$settings")"
echo "Windows installer under Wine: ok ($(wc -l <"$work/installed-files") files installed)"
