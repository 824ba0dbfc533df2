#!/usr/bin/env bash
# Plays N seeds of the game headless with the autopilot, one process per core, then prints the
# spread of levels reached (or kills, in free roam), score and time alive and writes the
# histogram picture. ./play.sh --balance N builds what is missing and calls this.
#   scripts/balance.sh GAME BALANCE N [--autoplay-reaction S | --idle] [--scene NAME]
#                      [--balance-out FILE] [--no-picture] [--jobs J] [other game options]
# --jobs J plays J seeds at a time (one per core by default), for a machine shared with others.
# --idle plays the player who does nothing: the runs go without the autopilot and end at game
# over all the same. Every run has a fresh preference store of its own, so all start from the
# same stock.
set -euo pipefail
game="$1" balance="$2" seeds="$3"
shift 3
# More seeds than this (kMaxBalanceSeeds, as the help and railstrike-balance say) is a slip of
# the finger: taken as given, seq would start an endless series of runs.
max_seeds=100000
if ! [[ "$seeds" =~ ^[1-9][0-9]{0,5}$ ]] || [ "$seeds" -gt "$max_seeds" ]; then
    echo "--balance: expected a whole number of seeds from 1 to $max_seeds, got '${seeds:0:40}'" >&2
    exit 2
fi
out="balance.png" picture=1 scene="" reaction="0" idle=0 jobs="$(nproc)" args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --balance-out) out="${2:?--balance-out: expected a file}"; shift 2 ;;
        --no-picture) picture=0; shift ;;
        --jobs) jobs="${2:?--jobs: expected a count}"; shift 2 ;;
        --scene) scene="${2:?--scene: expected a name}"; args+=("$1" "$2"); shift 2 ;;
        --autoplay-reaction) reaction="${2:?--autoplay-reaction: expected seconds}"; args+=("$1" "$2"); shift 2 ;;
        --idle) idle=1; shift ;;
        *) args+=("$1"); shift ;;
    esac
done
# The run starts at its own scene rather than the menu: the same run, sooner.
[ -n "$scene" ] || { scene=GameFPS; args+=(--scene GameFPS); }
player=(--autoplay) what="$scene, reaction $reaction s"
if [ "$idle" = 1 ]; then
    if [ "$reaction" != 0 ]; then
        echo "--idle: the player who does nothing has no reaction time (--autoplay-reaction)" >&2
        exit 2
    fi
    if [ "$scene" = FreeRoam ]; then
        echo "--idle: plays the run only; free roam's death camera never ends a game" >&2
        exit 2
    fi
    player=() what="$scene, does nothing"
fi
# The run's design: a 0.25 s reaction reaches level 3 or 4 as the median.
target=()
[ "$scene" != GameFPS ] || target=(--target 3-4 --target-label "TARGET MEDIAN, 0.25 S")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export game work
# The game's own checks say what is wrong with an option, once, before the seeds run.
"$game" --headless --frames 1 --prefs "$work/check.db" --log "$work/check.log" "${args[@]}" >/dev/null
if ! [[ "$jobs" =~ ^[1-9][0-9]{0,3}$ ]]; then
    echo "--jobs: expected a whole number of runs at a time from 1 to 9999, got '${jobs:0:40}'" >&2
    exit 2
fi
# Each seed leaves its standard output and its exit code, so railstrike-balance can tell a run
# that failed, or printed no summary line, from one that counts.
seq 1 "$seeds" | xargs -P "$jobs" -I{} sh -c \
    '"$game" --headless --seed {} --prefs "$work/{}.db" --log "$work/{}.log" "$@" \
         > "$work/{}.txt" 2>/dev/null; echo $? > "$work/{}.exit"' sh "${player[@]}" "${args[@]}" || true
[ "$picture" = 1 ] || out="$work/unused.png"
"$balance" --out "$out" --what "$what" "${target[@]}" --seeds "$seeds" "$work"
