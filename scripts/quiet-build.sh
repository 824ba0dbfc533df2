#!/usr/bin/env bash
# Builds targets of a preset and says only that it does: one line on standard error when
# something is compiled, nothing when all is up to date, and the build's end when it fails
# (the whole output stays in build/PRESET/last-build.log).
# Usage: scripts/quiet-build.sh PRESET [TARGET ...]
set -euo pipefail
preset="$1"
shift
log="build/$preset/last-build.log"
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
if ! cmake --build --preset "$preset" "${targets[@]}" 2>&1 | tee "$log" |
    awk '/^\[[0-9]+\/[0-9]+\] (Building|Linking)/ && !said {
             print "building the '"$preset"' build in build/'"$preset"' ..." > "/dev/stderr"; said = 1 }'; then
    tail -n 30 "$log" >&2
    echo "the build failed; its whole output is in $log" >&2
    exit 1
fi
