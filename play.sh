#!/usr/bin/env bash
# Builds what is missing, then plays the game: in a window at the main menu when a display is
# available, otherwise headless with the autopilot (--play). Arguments go to the game binary
# instead, for example ./play.sh --window --autoplay to watch the autopilot.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release --target railstrike
[ $# -gt 0 ] || set -- --play
exec build/release/src/app/railstrike "$@"
