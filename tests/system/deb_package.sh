#!/usr/bin/env bash
# The Debian package as a user gets it: built with CPack and clean for lintian, installed
# with apt on this machine, run by a user who cannot write /usr and by root, whose windows
# each save to their own ~/.config/tolvane/tolvane.ini and close; then removed again. Runs as
# root (skipped otherwise) and leaves alone a machine that has the package installed already.
# Usage: deb_package.sh BUILD_DIR ARTEFACT_DIR
source "$(dirname "$0")/lib.sh"
build=$1
artefacts=$2
mkdir -p "$artefacts"

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "$*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || skip "installing a package needs root"
command -v apt >/dev/null || skip "no apt here"
if dpkg-query -W -f='${Status}' tolvane 2>/dev/null | grep -q 'install ok installed'; then
  skip "a tolvane package is installed already"
fi

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/package/tolvane_*_amd64.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no single tolvane_<version>_amd64.deb: ${debs[*]}"
deb=${debs[0]}
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ "$(basename "$deb")" = "tolvane_${version}_amd64.deb" ] || fail "package named $(basename "$deb")"
# What the distribution's own checker finds: no error, no warning.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$work/lintian.log")"
dpkg-deb -f "$deb" Depends >"$work/depends"
# The window's toolkit and the service's database.
for package in libqt6widgets6 libsqlite3-0; do
  grep -q "$package" "$work/depends" || fail "Depends: $(cat "$work/depends")"
done
# OpenSSL is loaded only for https, and ldns only for the service's publishing, so no program's
# links name them: the package still must.
grep -q 'libssl3 (>= 3' "$work/depends" || fail "Depends: $(cat "$work/depends")"
grep -q 'libldns3' "$work/depends" || fail "Depends: $(cat "$work/depends")"
# Qt's way onto a Wayland-only desktop, what opens the help page, and the trust store.
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in qt6-wayland xdg-utils ca-certificates; do
  [[ ", $recommends, " == *", $package, "* ]] || fail "Recommends: $recommends"
done
dpkg-deb -c "$deb" >"$work/contents.txt"
grep -q ' ./usr/lib/systemd/user/tolvane-cli.service$' "$work/contents.txt" ||
  fail "no user unit in /usr/lib/systemd/user"
mkdir "$work/contents"
dpkg-deb -x "$deb" "$work/contents"
for program in bin/tolvane bin/tolvane-cli lib/cgi-bin/tolvane-service; do
  file -b "$work/contents/usr/$program" | grep -q ', stripped' || fail "$program is not stripped"
  ! readelf -SW "$work/contents/usr/$program" | grep -q ' \.comment ' ||
    fail "$program keeps the compilers' .comment"
done

installed=0
remove_package() {
  if [ "$installed" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y tolvane \
      >"$work/purge.log" 2>&1 || cat "$work/purge.log" >&2
  fi
  cleanup
}
trap remove_package EXIT
installed=1
(cd "$work/package" && DEBIAN_FRONTEND=noninteractive \
  apt -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "./$(basename "$deb")") \
  >"$work/apt.log" 2>&1 || fail "apt install: $(cat "$work/apt.log")"
grep -qx "ExecStart=/usr/bin/tolvane-cli run" /usr/lib/systemd/user/tolvane-cli.service
# The service's database folder belongs to the web server's user.
[ "$(stat -c %U /var/lib/tolvane-service)" = www-data ] || fail "/var/lib/tolvane-service: $(ls -ld /var/lib/tolvane-service)"
# The README's administration commands, typed as they stand in an administrator's shell.
env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  tolvane-service --version | grep -qx "tolvane-service $version" ||
  fail "tolvane-service is not found by its name: $(ls -l /usr/sbin/tolvane-service 2>&1)"
if systemd-analyze --version >/dev/null 2>&1; then
  XDG_RUNTIME_DIR="$work" systemd-analyze --user verify /usr/lib/systemd/user/tolvane-cli.service \
    >"$work/verify.log" 2>&1 || fail "systemd-analyze: $(cat "$work/verify.log")"
fi

# A user without any right to /usr, with a home folder of its own in the work folder.
user_home="$work/home"
user_runtime="$work/user-runtime"
mkdir -p "$user_home"
mkdir -m 700 "$user_runtime"
chown nobody:nogroup "$user_home" "$user_runtime"
chmod 755 "$work"
as_user() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- env -i PATH=/usr/bin:/bin \
    HOME="$user_home" XDG_RUNTIME_DIR="$user_runtime" DISPLAY="${DISPLAY:-}" LANG=C.UTF-8 "$@"
}
as_user tolvane-cli --version | grep -qx "tolvane-cli $version" || fail "tolvane-cli --version"

start_desktop
# The installed window, started by the given command, adds a user name with 追加 and is
# closed; what it saved is checked in the given settings file.
save_name() {
  local name=$1 settings=$2
  shift 2
  "$@" tolvane >"$work/tolvane.log" 2>&1 &
  local window_pid=$!
  pids+=("$window_pid")
  wait_for "xdotool search --onlyvisible --name '^Tolvane Version '" 300 || fail "$(cat "$work/tolvane.log")"
  local window
  window=$(xdotool search --onlyvisible --name '^Tolvane Version ' | head -n 1)
  xdotool windowactivate --sync "$window"
  # Focus starts in the user name box; its 追加 button comes next.
  xdotool type --delay 5 "$name"
  xdotool key --delay 20 Tab space
  wait_for "grep -q '^0=$name' '$settings'" 100 || fail "no entry saved: $(cat "$work/tolvane.log")"
  import -window root "$artefacts/installed-window.png"
  wmctrl -c 'Tolvane Version '
  wait_for "! kill -0 $window_pid" 100 || fail "the window did not close"
  local status=0
  wait "$window_pid" || status=$?
  [ "$status" = 0 ] || fail "the window ended with $status: $(cat "$work/tolvane.log")"
  printf '[User]\r\nCount=1\r\n0=%s\r\n' "$name" >"$work/expected"
  grep -A2 -F '[User]' "$settings" | cmp -s - "$work/expected" || fail "saved: $(cat -A "$settings")"
}
settings="$user_home/.config/tolvane/tolvane.ini"
save_name alice "$settings" as_user
[ "$(stat -c %U "$settings")" = nobody ] || fail "the file belongs to $(stat -c %U "$settings")"
[ ! -e /usr/bin/tolvane.ini ] || fail "a settings file beside the installed program"

# Root may write /usr/bin, yet keeps its settings as every user does: a file there would be
# read by every other user's programs. Its file is where its environment's XDG_CONFIG_HOME
# says, not in its home's .config.
root_home="$work/root-home"
root_config="$work/root-config"
mkdir -p "$root_home"
mkdir -m 700 "$work/root-runtime"
as_root() {
  env -i PATH=/usr/bin:/bin HOME="$root_home" XDG_CONFIG_HOME="$root_config" \
    XDG_RUNTIME_DIR="$work/root-runtime" DISPLAY="${DISPLAY:-}" LANG=C.UTF-8 "$@"
}
save_name bob "$root_config/tolvane/tolvane.ini" as_root
[ ! -e "$root_home/.config/tolvane/tolvane.ini" ] || fail "root's window ignored XDG_CONFIG_HOME"
[ ! -e /usr/bin/tolvane.ini ] && [ ! -e /usr/bin/tolvane.ini.lock ] ||
  fail "root's window wrote beside the installed program"
# The command line reads the same file: its name is there, its check URL is not.
status=0
as_user tolvane-cli get 2>"$work/cli.err" || status=$?
[ "$status" = 64 ] && grep -qxF "tolvane-cli: no check URL: give --url URL or store one in $settings" \
  "$work/cli.err" || fail "tolvane-cli get gave $status: $(cat "$work/cli.err")"
echo "Debian package: ok"
