#!/usr/bin/env bash
# Plays N headless autopilot runs back to back on the sanitizer build (the debug preset), each
# with its own seed and preference store, and prints soak.runs, soak.failures and the largest
# resident memory of one run. A run fails when it exits non-zero, prints no autopilot summary
# line or takes longer than SOAK_TIMEOUT seconds of wall time (default 900). The log of each
# failed run is kept under build/soak/.
# Usage: scripts/soak.sh [--scene NAME] [--first-seed S] [--jobs J] N
#   --scene NAME  the scene the autopilot starts in (default: the build list's first, the run);
#                 the hook for the free-roam autopilot once it has a scene of its own
#   --jobs J      J runs at a time (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
scene=() first=1 jobs=1
while [ $# -gt 1 ]; do
    case "$1" in
        --scene) scene=(--scene "$2"); shift 2 ;;
        --first-seed) first="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        *) break ;;
    esac
done
runs="${1:?usage: scripts/soak.sh [--scene NAME] [--first-seed S] [--jobs J] N}"
scripts/deps.sh soak
cmake --preset debug >/dev/null
cmake --build --preset debug --target railstrike >/dev/null
game=build/debug/src/app/railstrike
out=build/soak
rm -rf "$out" && mkdir -p "$out"

# One run: its verdict in $out/SEED.verdict ("ok" or why it failed), its peak memory in KiB in
# $out/SEED.rss.
one() {
    local seed=$1 dir="$out/$1"
    mkdir -p "$dir"
    local code=0
    timeout "${SOAK_TIMEOUT:-900}" /usr/bin/time -f '%M' -o "$dir/rss" \
        "$game" --headless --autoplay --seed "$seed" "${scene[@]}" --prefs "$dir/prefs.db" \
        --log "$dir/run.log" >"$dir/out.txt" 2>"$dir/err.txt" || code=$?
    tail -n 1 "$dir/rss" | grep -E '^[0-9]+$' >"$out/$seed.rss" || echo 0 >"$out/$seed.rss"
    if [ "$code" -ne 0 ]; then
        echo "exit code $code" >"$out/$seed.verdict"
    elif ! grep -q '^autoplay: ' "$dir/out.txt"; then
        echo "no summary line" >"$out/$seed.verdict"
    else
        echo ok >"$out/$seed.verdict"
        rm -rf "$dir"
    fi
}

for ((seed = first; seed < first + runs; ++seed)); do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    one "$seed" &
done
wait

failures=0 peak=0
for ((seed = first; seed < first + runs; ++seed)); do
    verdict="$(cat "$out/$seed.verdict")"
    rss="$(cat "$out/$seed.rss")"
    [ "$rss" -gt "$peak" ] && peak=$rss
    if [ "$verdict" != ok ]; then
        failures=$((failures + 1))
        echo "soak.failed: seed $seed: $verdict (log in $out/$seed/)"
    fi
done
echo "soak.runs = $runs"
echo "soak.failures = $failures"
echo "soak.peak_rss = $((peak / 1024)) MiB"
[ "$failures" -eq 0 ]
