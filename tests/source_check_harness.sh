# Shared by the tests of the source checks (scripts/check-*.sh): each case is a small source
# tree of one file, and the check run on it must exit as the case says. Source it after
# setting check to the script under test; exit with $((failures > 0)).
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS TITLE GIT FILE INCLUDE: a tree with one source file that includes INCLUDE,
# made a git checkout when GIT is "git"; the check must exit with STATUS.
expect() {
  local status=$1 title=$2 git=$3 file=$4 include=$5
  local tree="$work/$title"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#include %s\nint x;\n' "$include" >"$tree/$file"
  if [ "$git" = git ]; then git -C "$tree" init -q; fi
  bash "$check" "$tree" >"$work/$title.log" 2>&1
  local got=$?
  if [ "$got" -ne "$status" ]; then
    echo "$title: exit status $got, expected $status" >&2
    cat "$work/$title.log" >&2
    failures=$((failures + 1))
  fi
}
