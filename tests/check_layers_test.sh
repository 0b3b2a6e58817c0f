#!/usr/bin/env bash
# The layer check on small source trees: an arrow the layers allow passes, one they do not
# (the core reaching the window, two folders including each other) fails, and a tree it
# cannot list fails whatever it holds.
# Usage: check_layers_test.sh PATH_TO_CHECK_SCRIPT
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

expect 0 window_on_core git app/frm_main.cpp '"service/request.h"'
expect 0 cli_on_core git cli/cli.cpp '"settings/settings_values.h"'
expect 1 core_on_window git service/request.cpp '"app/frm_main.h"'
expect 1 cli_on_window git cli/cli.cpp '"app/frm_main.h"'
expect 1 settings_on_autorun git settings/settings_values.cpp '"autorun/tick.h"'
expect 1 platform_on_program git platform/qt/main.cpp '"app/frm_main.h"'
expect 0 server_on_rtl git server/query.cpp '"platform/rtl/cp932.h"'
expect 1 server_on_client git server/cgi.cpp '"service/request.h"'
expect 2 not_a_checkout nogit app/frm_main.cpp '"service/request.h"'
exit $((failures > 0))
