#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-run.sh PREFIX PROGRAM [ARGUMENTS…]. The prefix is
# the build's own, made on first use. LANG=ja_JP.UTF-8 gives Wine a Japanese user where that
# locale is installed (else its ANSI code page stays 1252: the programs name code page 932
# wherever they convert, so they do not depend on it); LC_CTYPE=C.UTF-8 keeps file names
# with Japanese in them, which an uninstalled locale would refuse. One wineserver stays up
# between runs (a test run starts hundreds of programs) and ends on its own a while after
# the last. A program that hangs (a window with no display)
# is stopped after TOLVANE_WINE_TIMEOUT seconds.
set -euo pipefail
# A step of the prefix's setup that fails ends the run before the program starts: say which,
# or the caller sees a program that printed nothing.
trap 'echo "wine-run.sh: line $LINENO: \"$BASH_COMMAND\" failed with status $?" >&2' ERR
prefix=$1
shift
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_CTYPE=C.UTF-8

mkdir -p "$prefix"
{
  flock 9
  # A new server (none running, or the last one ended) starts Wine's own services here,
  # with their output away from the caller's: they outlive the program, and a caller that
  # reads the program's output to its end would otherwise wait for them. Nor may they hold
  # the lock.
  if wineserver -p60 >/dev/null 2>&1 9>&-; then
    [ -f "$prefix/system.reg" ] ||
      timeout 120 wine wineboot --init </dev/null >/dev/null 2>&1 9>&-
    # Windows without a display: Wine's null driver, as Qt's offscreen platform for the
    # Linux tests, so that window tests need no X server and never hang for want of one.
    # Wine's own services keep the driver they started with: they start again after it.
    if ! grep -q '^"Graphics"="null"' "$prefix/user.reg" 2>/dev/null; then
      timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
        </dev/null >/dev/null 2>&1 9>&-
      wineserver -k 9>&- || true
      timeout 60 wineserver -w 9>&- || true
      wineserver -p60 >/dev/null 2>&1 9>&-
    fi
    timeout 120 wine wineboot </dev/null >/dev/null 2>&1 9>&-
  fi
} 9>"$prefix.lock"

exec timeout --kill-after=10 "${TOLVANE_WINE_TIMEOUT:-300}" wine "$@"
