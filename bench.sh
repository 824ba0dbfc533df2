#!/usr/bin/env bash
# Builds the release preset and runs every benchmark (or those whose name contains FILTER).
# Each benchmark prints its headline figures as lines of the form `NAME = VALUE UNIT`.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh bench
cmake --preset release >/dev/null
cmake --build --preset release
filter="${1:-}"
status=0
for b in build/release/bench/bench_*; do
    [ -x "$b" ] || continue
    name=$(basename "$b")
    [ -z "$filter" ] || [[ "$name" == *"$filter"* ]] || continue
    echo "== $name"
    "$b" || status=1
done
exit $status
