#!/usr/bin/env bash
# Builds the debug preset (AddressSanitizer and UndefinedBehaviorSanitizer) and runs the whole
# suite. --verbose shows the configure report and the build's own lines; other arguments go
# to ctest (./test.sh -R GunScript runs one suite).
set -euo pipefail
cd "$(dirname "$0")"
verbose=0
if [ "${1:-}" = "--verbose" ]; then
    verbose=1
    shift
fi
scripts/deps.sh test
if [ $verbose -eq 1 ]; then
    cmake --preset debug
    cmake --build --preset debug
else
    configure_log=$(mktemp)
    trap 'rm -f "$configure_log"' EXIT
    cmake --preset debug >"$configure_log" 2>&1 || { cat "$configure_log" >&2; exit 1; }
    scripts/quiet-build.sh debug
fi
ctest --preset debug "$@"
