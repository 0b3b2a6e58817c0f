#!/usr/bin/env bash
# Fails when a folder of the program includes a header of a folder it may not depend on, and
# when it cannot tell. The arrows allowed (a folder may always include its own headers):
#   platform (and its rtl)        -> nothing above it
#   resources                     -> platform
#   settings, service             -> platform, resources
#   autorun                       -> platform, resources, settings
#   app (the window)              -> platform, resources, settings, service, autorun
#   cli                           -> platform, resources, settings, service, autorun
#   server (tolvane-service)      -> platform
# So the core (service, settings, autorun) never sees the window, the registration service
# (server) never sees the program, and no two folders include each other.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
declare -A allowed=(
  [platform]="platform"
  [resources]="platform resources"
  [settings]="platform resources settings"
  [service]="platform resources service"
  [autorun]="platform resources settings autorun"
  [app]="platform resources settings service autorun app"
  [cli]="platform resources settings service autorun cli"
  [server]="platform server"
)
if ! listed=$(git ls-files -co --exclude-standard -- '*.h' '*.cpp' '*.in'); then
  echo "cannot list the source files of $PWD: not a git checkout" >&2
  exit 2
fi
bad=""
checked=0
while IFS= read -r file; do
  folder=${file%%/*}
  [ -n "${allowed[$folder]+set}" ] && [ -f "$file" ] || continue
  checked=$((checked + 1))
  while IFS= read -r used; do
    [[ " ${allowed[$folder]} " == *" $used "* ]] || bad+="$file includes $used/"$'\n'
  done < <(sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z0-9_]+)\/.*/\1/p' "$file")
done <<<"$listed"
if [ "$checked" -eq 0 ]; then
  echo "no source files found in $PWD" >&2
  exit 2
fi
if [ -n "$bad" ]; then
  echo "includes against the layers:" >&2
  printf '%s' "$bad" >&2
  exit 1
fi
echo "every include follows the layers ($checked files)"
