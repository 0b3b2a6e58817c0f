#!/usr/bin/env bash
# Installs what building, running and testing Tolvane needs on Debian 12 (run as root).
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config clang-format clang libclang-rt-14-dev libgtest-dev libgmock-dev qt6-base-dev
  libfontconfig-dev
  fonts-ipafont-gothic
  librsvg2-bin
  desktop-file-utils appstream dpkg-dev file man-db
  xvfb xauth xdotool imagemagick openbox trayer wmctrl x11-utils lighttpd lighttpd-mod-openssl curl
  qt6-wayland sway waybar dbus-user-session lintian nsis xdg-utils
  libsqlite3-dev sqlite3 apache2 nginx fcgiwrap
  libldns-dev bind9 bind9-dnsutils knot
  libssl-dev openssl ca-certificates
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
  binutils-mingw-w64-i686 googletest wine wine64
)
# One query for all of them: run.sh asks on every start.
mapfile -t installed < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" \
  2>/dev/null | awk '$1 == "ii" { print $2 }')
missing=()
for p in "${packages[@]}"; do
  [[ " ${installed[*]} " == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
export DEBIAN_FRONTEND=noninteractive
apt_install() {
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
}
apt_install || { apt-get -o DPkg::Lock::Timeout=600 update && apt_install; }
