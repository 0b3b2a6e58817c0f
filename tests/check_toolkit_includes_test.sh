#!/usr/bin/env bash
# The toolkit-include check on small source trees: it passes only when it could look and
# found nothing; a tree it cannot list fails, whatever it holds.
# Usage: check_toolkit_includes_test.sh PATH_TO_CHECK_SCRIPT
check=$1
source "$(dirname "$0")/source_check_harness.sh"

expect 0 clean git app/frm_main.cpp '"app/frm_main.h"'
expect 0 toolkit_in_backend git platform/qt/qt_form.cpp '<QWidget>'
expect 1 toolkit_in_program git app/frm_main.cpp '<QWidget>'
expect 1 windows_in_program git request/request.cpp '<windows.h>'
expect 2 not_a_checkout no-git app/frm_main.cpp '<QWidget>'
expect 2 clean_but_not_a_checkout no-git app/frm_main.cpp '"app/frm_main.h"'

[ "$failures" -eq 0 ] && echo "toolkit include check: ok"
exit "$failures"
