# Installs the systemd user unit once the prefix is final (cmake --install --prefix X, or
# the package's /usr), so that ExecStart names this prefix's tolvane-cli and the unit lies
# where the user manager looks for this prefix's units: lib/systemd/user under /usr and
# /usr/local, share/systemd/user (found through XDG_DATA_HOME and XDG_DATA_DIRS, such as
# ~/.local/share) under any other prefix.
# In: TOLVANE_UNIT_TEMPLATE, TOLVANE_UNIT_DRAFTS (a folder for the written unit),
# TOLVANE_BINDIR (relative to the prefix or absolute), and the install's CMAKE_INSTALL_PREFIX.
if(IS_ABSOLUTE "${TOLVANE_BINDIR}")
  set(TOLVANE_FULL_BINDIR "${TOLVANE_BINDIR}")
else()
  set(TOLVANE_FULL_BINDIR "${CMAKE_INSTALL_PREFIX}/${TOLVANE_BINDIR}")
endif()
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/*$")
  set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/user")
else()
  set(unit_dir "${CMAKE_INSTALL_PREFIX}/share/systemd/user")
endif()
# A draft of each destination's own, so that installs to two places at once (a package
# being made while a test installs elsewhere) never hand each other their unit.
string(MD5 destination "$ENV{DESTDIR}${unit_dir}")
set(draft "${TOLVANE_UNIT_DRAFTS}/${destination}/tolvane-cli.service")
configure_file("${TOLVANE_UNIT_TEMPLATE}" "${draft}" @ONLY)
file(INSTALL DESTINATION "${unit_dir}" TYPE FILE FILES "${draft}")
