#!/usr/bin/env bash
# Fails when a folder of the program includes a header of a folder it may not depend on, and
# when it cannot tell. A file belongs to the deepest folder named below, and so does a header
# it includes; a folder may always include its own headers. The arrows allowed:
#   text                          the strings, code page 932, numbers: nothing below it
#   loading (libraries opened late)  nothing below it
#   ini   (the settings file)     -> text
#   http  (the HTTP client)       -> text, ini (its bounded reader, for the CA file), loading
#   platform (window interface)   -> text, http (the client's wait, which it offers)
#   resources                     -> text, platform (the window's design)
#   request, settings             -> text, ini, http, resources
#   autorun                       -> text, ini, http, resources, request, settings
#   app (the window)              -> the core and the window interface
#   cli                           -> the core, never the window interface
#   server (tolvane-service)      -> text, loading
#   platform/qt, platform/win32   -> the window interface and what it stands on: never the
#                                    program (its entry reaches them), never each other
# So the core never sees the window, the service never sees the client, the settings file
# never sees the HTTP client, a backend never sees the other, and no two folders include
# each other.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
core="text ini http resources request settings autorun"
window="$core platform app"
declare -A allowed=(
  [text]="text"
  [loading]="loading"
  [ini]="text ini"
  [http]="text ini http loading"
  [platform]="text http platform"
  [resources]="text platform resources"
  [request]="text ini http resources request"
  [settings]="text ini http resources settings"
  [autorun]="$core"
  [app]="$window"
  [cli]="$core cli"
  [server]="text loading server"
  [platform/qt]="text http platform platform/qt"
  [platform/win32]="text http platform platform/win32"
)
# The deepest folder of the table that holds path, or nothing.
layer_of() {
  local path=$1 folder
  for folder in "${!allowed[@]}"; do
    if [[ "$path" == "$folder"/* ]] && [ ${#folder} -gt ${#best} ]; then best=$folder; fi
  done
}
if ! listed=$(git ls-files -co --exclude-standard -- '*.h' '*.cpp' '*.in'); then
  echo "cannot list the source files of $PWD: not a git checkout" >&2
  exit 2
fi
bad=""
checked=0
while IFS= read -r file; do
  best=""
  layer_of "$file"
  folder=$best
  [ -n "$folder" ] && [ -f "$file" ] || continue
  checked=$((checked + 1))
  while IFS= read -r used; do
    best=""
    layer_of "$used"
    # A header of no folder of the table (a generated one, say) is not the layers' concern.
    [ -n "$best" ] || best=${used%%/*}
    [ -z "$best" ] || [[ " ${allowed[$folder]} " == *" $best "* ]] ||
      bad+="$file includes $used"$'\n'
  done < <(sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z0-9_]+\/[^"]*)".*/\1/p' \
    "$file")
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
