#!/usr/bin/env bash
# Takes the README's screenshots as a player reaches each screen: every one starts at the main
# menu and gets where it goes by clicks and thumb input, so the banner and whatever the menu
# leaves behind are in the picture. Needs xvfb-run; writes into docs/screenshots (or DIR).
#   scripts/screenshots.sh [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
mkdir -p "$out"
scripts/quiet-build.sh release railstrike
game=build/release/src/app/railstrike
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME SIZE SECONDS SEED EVENTS... : EVENTS are input-script events as JSON objects.
shot() {
    local name=$1 size=$2 seconds=$3 seed=$4
    shift 4
    local events
    events=$(IFS=,; echo "$*")
    printf '{"events": [%s]}\n' "$events" >"$work/$name.json"
    rm -f "$work/prefs.db"
    local w=${size%x*} h=${size#*x}
    xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$game" --window --window-size "$size" \
        --scene Main --seed "$seed" --prefs "$work/prefs.db" --input "$work/$name.json" \
        --frames "$((seconds * 60))" --screenshot "$out/$name.png" >"$work/$name.log" 2>&1 ||
        { tail -n 5 "$work/$name.log" >&2; exit 1; }
    echo "wrote $out/$name.png ($size)"
}

# The interstitial shown on the way into the run closes at once here, as a player would.
into_run='{"at": 1.0, "click": "StartButton"}, {"at": 2.5, "click": "AdCloseButton"}'
into_roam='{"at": 1.0, "click": "FreeRoamButton"}'
walk='{"at": 3.0, "axis": "Vertical", "value": 1}, {"at": 4.2, "axis": "Vertical", "value": 0}'

for size in 1280x720 1280x590; do
    suffix=""
    [ "$size" = 1280x720 ] || suffix="-19.5x9"
    shot "menu$suffix" "$size" 2 1
    shot "run$suffix" "$size" 6 7 "$into_run"
    shot "freeroam$suffix" "$size" 6 1 "$into_roam" "$walk"
done
shot shop 1280x720 3 1 '{"at": 1.0, "click": "ShopButton"}'
shot settings 1280x720 3 1 '{"at": 1.0, "click": "SettingsButton"}'
shot interstitial 1280x720 3 1 '{"at": 1.0, "click": "StartButton"}'
shot freeroam-night 1280x720 7 1 "$into_roam" "$walk" \
    '{"at": 4.5, "tap": "Night"}' '{"at": 5.0, "tap": "SpotOn"}'
shot freeroam-scope 1280x720 7 1 "$into_roam" '{"at": 3.0, "tap": "7"}' \
    '{"at": 5.0, "press": "Aiming"}'

# A death takes a fight, so the autopilot's person (half a second slow) plays it from free roam's
# start: its first lost seed is recorded headless, then replayed in the window on to a few
# seconds after the fall, when the panel is up.
for seed in $(seq 1 30); do
    rm -f "$work/died.db"
    line=$("$game" --headless --autoplay --autoplay-reaction 0.5 --scene FreeRoam --seed "$seed" \
        --prefs "$work/died.db" --record "$work/died.json" 2>/dev/null | tail -n 1 || true)
    [[ "$line" =~ health\ (-?[0-9]+),.*simulated\ ([0-9]+) ]] || continue
    [ "${BASH_REMATCH[1]}" -le 0 ] || continue
    frames=$(((BASH_REMATCH[2] + 6) * 60))
    rm -f "$work/died.db" "$out/freeroam-died.png"
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --window --input "$work/died.json" \
        --prefs "$work/died.db" --frames "$frames" --screenshot "$out/freeroam-died.png" \
        >"$work/died.log" 2>&1 || true
    [ -s "$out/freeroam-died.png" ] || { tail -n 5 "$work/died.log" >&2; exit 1; }
    echo "wrote $out/freeroam-died.png (1280x720, seed $seed)"
    break
done
