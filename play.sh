#!/usr/bin/env bash
# Builds what is missing, then plays the game: in a window when a display is available,
# otherwise headless with the autopilot of the scene's kind of play (--play): the run's from
# the main menu, the free-roam one with --scene FreeRoam. Arguments go to the game binary, with
# --play added unless they choose the mode themselves (--headless, --window, --autoplay,
# --screenshot), for example ./play.sh --window --autoplay to watch the autopilot. The game
# runs in the folder it was started from, so relative paths in the arguments (--report
# run.json) are the caller's; the assets are the project's own unless --assets is given.
# ./play.sh --balance N [--autoplay-reaction S] [--scene GameFPS|FreeRoam] [--balance-out FILE]
# plays N seeds headless in parallel and writes balance.png (scripts/balance.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
(
    cd "$root"
    scripts/deps.sh play >&2
    [ -f build/release/build.ninja ] || cmake --preset release >/dev/null
    scripts/quiet-build.sh release railstrike railstrike-balance
)
# The game's --help names the command a player typed, not the binary's path.
export RS_LAUNCHER="$0"
assets=(--assets "$root/assets")
for arg in "$@"; do
    case "$arg" in --assets | --assets=*) assets=() ;; esac
done
if [ "${1:-}" = "--balance" ]; then
    shift
    exec "$root/scripts/balance.sh" "$root/build/release/src/app/railstrike" \
        "$root/build/release/src/app/railstrike-balance" "${1:-}" "${@:2}" "${assets[@]}"
fi
mode=--play
for arg in "$@"; do
    case "$arg" in
        --play | --headless | --window | --autoplay | --screenshot | --screenshot=* | -h | --help)
            mode= ;;
    esac
done
[ -z "$mode" ] || set -- "$mode" "$@"
exec "$root/build/release/src/app/railstrike" "${assets[@]}" "$@"
