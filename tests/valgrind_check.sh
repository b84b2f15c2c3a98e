#!/bin/sh
# valgrind_check.sh VALGRIND PROGRAM ARGS...: runs PROGRAM under valgrind's memcheck with stdin
# at its end; fails on any report, on anything on stderr, and on an exit code other than 0 or 1.
valgrind=$1
shift
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
"$valgrind" -q --error-exitcode=99 --track-origins=yes \
  --suppressions="$(dirname "$0")/valgrind-static-glibc.supp" "$@" </dev/null >/dev/null 2>"$errors"
status=$?
if [ -s "$errors" ] || [ "$status" -gt 1 ]; then
  echo "exit status $status"
  cat "$errors"
  exit 1
fi
echo "exit status $status, no reports"
