#!/usr/bin/env bash
# Installs what building, running and testing Tolvane needs on Debian 12 (run as root).
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config clang-format clang libclang-rt-14-dev libgtest-dev libgmock-dev qt6-base-dev
  fonts-ipafont-gothic
  librsvg2-bin
  desktop-file-utils appstream dpkg-dev file man-db
  xvfb xauth xdotool imagemagick openbox trayer wmctrl x11-utils lighttpd lighttpd-mod-openssl curl
  libssl-dev openssl
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
  binutils-mingw-w64-i686 googletest wine wine64
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
export DEBIAN_FRONTEND=noninteractive
apt_install() {
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
}
apt_install || { apt-get -o DPkg::Lock::Timeout=600 update && apt_install; }
