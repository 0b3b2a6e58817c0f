#!/usr/bin/env bash
# What `cmake --install` puts where: under a prefix in the home folder as under /usr, with
# the desktop entry, the metainfo and the user unit valid for the tools that read them.
# Usage: installed_tree.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
build=$1

fail() { echo "$*" >&2; exit 1; }

# A user's own prefix: the unit goes where the user manager looks for it and names this
# prefix's program, whatever prefix the build was configured with.
home_prefix="$work/home/.local"
cmake --install "$build" --prefix "$home_prefix" >"$work/install.log"
for file in bin/tolvane bin/tolvane-cli share/doc/tolvane/Tolvane.html share/doc/tolvane/README.md \
  share/applications/tolvane.desktop share/metainfo/net.tolvane.Tolvane.metainfo.xml \
  share/icons/hicolor/scalable/apps/tolvane.svg share/man/man1/tolvane.1.gz \
  share/man/man1/tolvane-cli.1.gz share/man/man8/tolvane-service.8.gz \
  share/systemd/user/tolvane-cli.service; do
  [ -f "$home_prefix/$file" ] || fail "missing after install: $file"
done
for size in 16 32 48 64 128 256; do
  png="$home_prefix/share/icons/hicolor/${size}x${size}/apps/tolvane.png"
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$png")"
done
[ ! -e "$home_prefix/lib/systemd" ] || fail "a user unit under lib/, where no user manager looks"
unit="$home_prefix/share/systemd/user/tolvane-cli.service"
grep -qx "ExecStart=$home_prefix/bin/tolvane-cli run" "$unit" || fail "$(grep ExecStart "$unit")"
grep -qx "RestartPreventExitStatus=64" "$unit" || fail "exit status 64 restarts the unit"
! grep -Eq '^(Wants|After)=.*network-online' "$unit" || fail "network-online.target in a user unit"

desktop-file-validate "$home_prefix/share/applications/tolvane.desktop"
# Software centres take the metainfo only without errors, and show a warning as a fault.
appstreamcli validate --no-net --strict \
  "$home_prefix/share/metainfo/net.tolvane.Tolvane.metainfo.xml" >"$work/appstream.log" ||
  fail "$(cat "$work/appstream.log")"
! grep -Eq '^(E|W):' "$work/appstream.log" || fail "$(cat "$work/appstream.log")"
for page in man1/tolvane.1 man1/tolvane-cli.1 man8/tolvane-service.8; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$home_prefix/share/man/$page.gz" \
    >/dev/null 2>"$work/man.log"
  [ ! -s "$work/man.log" ] || fail "man $page: $(cat "$work/man.log")"
done

# systemd checks the unit as the user manager would load it, program and manual page included.
if systemd-analyze --version >/dev/null 2>&1; then
  MANPATH="$home_prefix/share/man" XDG_RUNTIME_DIR="$work" systemd-analyze --user verify "$unit" \
    >"$work/verify.log" 2>&1 ||
    fail "systemd-analyze: $(cat "$work/verify.log")"
fi

# The system prefix, as a package installs it.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install-usr.log"
unit="$work/root/usr/lib/systemd/user/tolvane-cli.service"
[ -f "$unit" ] || fail "no user unit in /usr/lib/systemd/user"
grep -qx "ExecStart=/usr/bin/tolvane-cli run" "$unit" || fail "$(grep ExecStart "$unit")"
[ -f "$work/root/usr/share/doc/tolvane/Tolvane.html" ] || fail "no help page in /usr/share/doc/tolvane"
# The registration service, where Debian's web servers look for CGI programs.
if [ -f "$build/bin/tolvane-service" ]; then
  "$work/root/usr/lib/cgi-bin/tolvane-service" --version | grep -qx 'tolvane-service [0-9.]*' ||
    fail "no tolvane-service in /usr/lib/cgi-bin"
  # The operator's command by its name: a link within /usr, relative as Debian wants it.
  link=$(readlink "$work/root/usr/sbin/tolvane-service") || fail "no link /usr/sbin/tolvane-service"
  [ "$link" = ../lib/cgi-bin/tolvane-service ] || fail "/usr/sbin/tolvane-service -> $link"
  "$work/root/usr/sbin/tolvane-service" --version | grep -qx 'tolvane-service [0-9.]*' ||
    fail "/usr/sbin/tolvane-service does not run"
fi
echo "installed tree: ok"
