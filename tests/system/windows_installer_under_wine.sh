#!/usr/bin/env bash
# The Windows installer as a user runs it, under Wine: a silent install into Program Files
# with a Start-menu entry; the installed window started from there keeps its settings in
# %APPDATA%\Tolvane\tolvane.ini and tolvane-cli.exe reads that file; a silent uninstall
# removes every installed file and leaves the user's settings.
# Usage: windows_installer_under_wine.sh BUILD_DIR ARTEFACT_DIR WINE_PREFIX
# The prefix is made on first use and kept between runs; the test leaves nothing installed.
source "$(dirname "$0")/lib.sh"
build=$1
artefacts=$2
export WINEPREFIX=$3
mkdir -p "$artefacts"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winedbg.exe=d"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "$*" >&2; exit 1; }
command -v makensis >/dev/null || skip "no makensis (Debian's nsis) to build the installer"

cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
installers=("$work"/package/Tolvane-*-windows-x64.exe)
[ ${#installers[@]} = 1 ] && [ -f "${installers[0]}" ] || fail "no single installer: ${installers[*]}"

start_desktop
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
find "$drive_c" -path '*Start Menu/Programs/Tolvane/Tolvane.lnk' | grep -q . ||
  fail "no Start-menu entry: $(find "$drive_c" -name '*.lnk')"
find "$installed" -type f | sort >"$work/installed-files"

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

# The uninstaller runs from a copy of itself and ends before that copy is done.
run_windows "C:\\Program Files\\Tolvane\\Uninstall.exe" /S >"$work/uninstall.log" 2>&1 ||
  fail "uninstall: $(cat "$work/uninstall.log")"
wait_for '[ ! -e "$installed" ] && [ -z "$(start_menu_entries)" ]' 300 ||
  fail "left after uninstalling: $(find "$installed" 2>&1) $(start_menu_entries)"
grep -qa 'Username=carol' "$settings" || fail "the user's settings went with the program"
echo "Windows installer under Wine: ok ($(wc -l <"$work/installed-files") files installed)"
