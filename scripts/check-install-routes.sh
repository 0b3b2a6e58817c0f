#!/usr/bin/env bash
# Runs the README's two install routes as a new user types them, in order, on the checkout
# it is given: `bash scripts/run.sh` and then the package's or the prefix's commands. Only
# where they would change this machine do they run aside: apt simulates the package's
# install, and DESTDIR keeps `cmake --install` inside a scratch folder, as does HOME.
# From a fresh clone this shows that run.sh builds everything an install takes.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The lines of the first code block after the heading $1.
route() {
  awk -v heading="$1" '
    $0 == heading { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' README.md
}
run_route() {
  local name=$1 commands
  commands=$(route "$name")
  [ -n "$commands" ] || { echo "README: no commands under '$name'" >&2; exit 1; }
  echo "install route '$name':" >&2
  sed 's/^/  /' <<<"$commands" >&2
  if ! (set -e; eval "$commands") >"$scratch/route.log" 2>&1; then
    echo "install route '$name' failed:" >&2
    tail -n 30 "$scratch/route.log" >&2
    exit 1
  fi
}

mkdir -p "$scratch/home"
printf 'APT::Get::Simulate "true";\n' >"$scratch/apt.conf"
# No desktop, so that run.sh builds and returns in place of opening the window.
unset DISPLAY WAYLAND_DISPLAY
HOME=$scratch/home APT_CONFIG=$scratch/apt.conf run_route "### The Debian package"
HOME=$scratch/home DESTDIR=$scratch/root run_route "### From source, under a prefix"
for file in "$scratch/root$scratch/home/.local/bin/tolvane-cli" \
  "$scratch/root/usr/local/bin/tolvane" "$scratch/root/usr/local/lib/cgi-bin/tolvane-service"; do
  [ -x "$file" ] || { echo "not installed by the README's commands: $file" >&2; exit 1; }
done
echo "the README's install routes work as written"
