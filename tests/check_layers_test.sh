#!/usr/bin/env bash
# The layer check on small source trees: an arrow the layers allow passes, one they do not
# (the core reaching the window, the service the client, the settings file the HTTP client,
# a backend the other, two folders including each other) fails, and a tree it cannot list
# fails whatever it holds.
# Usage: check_layers_test.sh PATH_TO_CHECK_SCRIPT
check=$1
source "$(dirname "$0")/source_check_harness.sh"

expect 0 window_on_core git app/frm_main.cpp '"request/request.h"'
expect 0 cli_on_core git cli/cli.cpp '"settings/settings_values.h"'
expect 0 server_on_text git server/query.cpp '"text/cp932.h"'
expect 0 server_on_loading git server/ldns_library.cpp '"loading/shared_library.h"'
expect 0 http_on_ini_reader git http/ca_file.cpp '"ini/ini_file_io.h"'
expect 0 backend_on_interface git platform/qt/qt_form.cpp '"platform/form.h"'
expect 1 core_on_window git request/request.cpp '"app/frm_main.h"'
expect 1 cli_on_window git cli/cli.cpp '"app/frm_main.h"'
expect 1 cli_on_window_interface git cli/cli.cpp '"platform/application.h"'
expect 1 settings_on_autorun git settings/settings_values.cpp '"autorun/tick.h"'
expect 1 backend_on_program git platform/qt/main.cpp '"app/frm_main.h"'
expect 1 server_on_client git server/cgi.cpp '"request/request.h"'
expect 1 server_on_window_interface git server/cgi.cpp '"platform/application.h"'
expect 1 server_on_http git server/cgi.cpp '"http/nmhttp.h"'
expect 1 settings_file_on_http git ini/ini_file.cpp '"http/nmhttp.h"'
expect 1 text_on_settings_file git text/cp932.cpp '"ini/ini_file.h"'
expect 1 loading_on_http git loading/shared_library.cpp '"http/http_error.h"'
expect 1 http_on_window_interface git http/nmhttp.cpp '"platform/application.h"'
expect 1 interface_on_backend git platform/form.cpp '"platform/qt/qt_form.h"'
expect 1 qt_on_win32 git platform/qt/qt_form.cpp '"platform/win32/win32_form.h"'
expect 1 win32_on_qt git platform/win32/win32_form.cpp '"platform/qt/qt_form.h"'
expect 1 unknown_folder git app/frm_main.cpp '"tests/support/scratch_dir.h"'
expect 2 not_a_checkout nogit app/frm_main.cpp '"request/request.h"'
exit $((failures > 0))
