#!/usr/bin/env bash
# Plays headless autopilot runs back to back on the sanitizer build (the debug preset): for each
# of N seeds a run from the main menu (the run's autopilot) and a free-roam game on "FreeRoam"
# (the free-roam autopilot), each with its own preference store, and prints soak.runs,
# soak.failures and the largest resident memory of one run. A run fails when it exits non-zero,
# prints no autopilot summary line or takes longer than SOAK_TIMEOUT seconds of wall time
# (default 900). The log of each failed run is kept under build/soak/.
# Usage: scripts/soak.sh [--scene NAME] [--first-seed S] [--jobs J] N
#   --scene NAME  play only this scene (the run's scenes start the run's autopilot, "FreeRoam"
#                 the free-roam one)
#   --jobs J      J runs at a time (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/soak.sh [--scene NAME] [--first-seed S] [--jobs J] N"
scenes=(run FreeRoam) first=1 jobs=1
while [ $# -gt 1 ]; do
    case "$1" in
        --scene) scenes=("$2"); shift 2 ;;
        --first-seed) first="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        *) break ;;
    esac
done
[ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
runs="$1"
# Bash arithmetic would take "0x10" as 16 and "x" as 0, and no seeds or no jobs would report
# success without a run, or wait forever: each count is a decimal number in its range.
count() {
    local name=$1 value=$2 low=$3 high=$4
    if ! [[ "$value" =~ ^(0|[1-9][0-9]{0,17})$ ]] || [ "$value" -lt "$low" ] ||
        [ "$value" -gt "$high" ]; then
        echo "$name: expected a whole number from $low to $high, got '${value:0:40}'" >&2
        exit 2
    fi
}
count "scripts/soak.sh N" "$runs" 1 100000
count --jobs "$jobs" 1 1024
count --first-seed "$first" 0 999999999999999999
scripts/deps.sh soak
cmake --preset debug >/dev/null
cmake --build --preset debug --target railstrike >/dev/null
game=build/debug/src/app/railstrike
out=build/soak
rm -rf "$out" && mkdir -p "$out"

# One run of a scene ("run" for the build list's first) and a seed: its verdict in
# $out/NAME.verdict ("ok" or why it failed), its peak memory in KiB in $out/NAME.rss, where
# NAME is SCENE-SEED.
one() {
    local scene=$1 seed=$2 name="$1-$2" dir="$out/$1-$2"
    local start=()
    [ "$scene" = run ] || start=(--scene "$scene")
    mkdir -p "$dir"
    local code=0
    timeout "${SOAK_TIMEOUT:-900}" /usr/bin/time -f '%M' -o "$dir/rss" \
        "$game" --headless --autoplay --seed "$seed" "${start[@]}" --prefs "$dir/prefs.db" \
        --log "$dir/run.log" >"$dir/out.txt" 2>"$dir/err.txt" || code=$?
    tail -n 1 "$dir/rss" | grep -E '^[0-9]+$' >"$out/$name.rss" || echo 0 >"$out/$name.rss"
    if [ "$code" -ne 0 ]; then
        echo "exit code $code" >"$out/$name.verdict"
    elif ! grep -q '^autoplay: ' "$dir/out.txt"; then
        echo "no summary line" >"$out/$name.verdict"
    else
        echo ok >"$out/$name.verdict"
        rm -rf "$dir"
    fi
}

for ((seed = first; seed < first + runs; ++seed)); do
    for scene in "${scenes[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
        one "$scene" "$seed" &
    done
done
wait

failures=0 peak=0 total=0
for ((seed = first; seed < first + runs; ++seed)); do
    for scene in "${scenes[@]}"; do
        name="$scene-$seed"
        total=$((total + 1))
        verdict="$(cat "$out/$name.verdict")"
        rss="$(cat "$out/$name.rss")"
        [ "$rss" -gt "$peak" ] && peak=$rss
        if [ "$verdict" != ok ]; then
            failures=$((failures + 1))
            echo "soak.failed: $scene seed $seed: $verdict (log in $out/$name/)"
        fi
    done
done
echo "soak.runs = $total"
echo "soak.failures = $failures"
echo "soak.peak_rss = $((peak / 1024)) MiB"
[ "$failures" -eq 0 ]
