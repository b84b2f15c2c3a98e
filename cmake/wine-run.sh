#!/bin/sh
# wine-run.sh PROGRAM [ARG...]: runs a Windows program under Wine, in the build's own prefix
# (WINEPREFIX, set by the build), with Wine's own chatter off.
# wine-run.sh --boot: only makes sure that the prefix's server runs and the prefix is booted.
# wine-run.sh --stop: stops the prefix's server.
#
# Wine's background services keep open the output of whichever program starts them first;
# started by a test, they would hold CTest's pipes (or ninja's) open for good. So the first
# call boots the prefix itself, with all output going nowhere, and keeps one server running
# while programs follow one another, which makes each later start fast. The server, and the
# services with it, end a few seconds after the prefix's last program: a build (whose test
# discovery runs the tests' program) or a test run leaves nothing running behind it.
set -e
: "${WINEPREFIX:?the build sets WINEPREFIX}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ "${1-}" = --stop ]; then
  wineserver -k </dev/null >/dev/null 2>&1 || true
  exit 0
fi
mkdir -p "$WINEPREFIX"
(
  flock 9
  # The lock is not handed on: Wine's server and services outlive this script.
  if wineserver -p3 </dev/null >/dev/null 2>&1 9>&-; then
    # A new server: boot the prefix (the first time, make it), its services' output nowhere.
    if [ -f "$WINEPREFIX/system.reg" ]; then
      wineboot </dev/null >/dev/null 2>&1 9>&- || true
    else
      wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    fi
  fi
) 9>"$WINEPREFIX.lock"
[ "${1-}" = --boot ] && exit 0
exec wine "$@"
