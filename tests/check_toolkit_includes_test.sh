#!/usr/bin/env bash
# The toolkit-include check on small source trees: it passes only when it could look and
# found nothing; a tree it cannot list fails, whatever it holds.
# Usage: check_toolkit_includes_test.sh PATH_TO_CHECK_SCRIPT
set -uo pipefail
check=$1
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

expect 0 clean git app/frm_main.cpp '"app/frm_main.h"'
expect 0 toolkit_in_backend git platform/qt/qt_form.cpp '<QWidget>'
expect 1 toolkit_in_program git app/frm_main.cpp '<QWidget>'
expect 1 windows_in_program git service/request.cpp '<windows.h>'
expect 2 not_a_checkout no-git app/frm_main.cpp '<QWidget>'
expect 2 clean_but_not_a_checkout no-git app/frm_main.cpp '"app/frm_main.h"'

[ "$failures" -eq 0 ] && echo "toolkit include check: ok"
exit "$failures"
