#!/usr/bin/env bash
# The layer check on small source trees: an arrow the layers allow passes, one they do not
# (the core reaching the window, two folders including each other) fails, and a tree it
# cannot list fails whatever it holds.
# Usage: check_layers_test.sh PATH_TO_CHECK_SCRIPT
check=$1
source "$(dirname "$0")/source_check_harness.sh"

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
