#!/usr/bin/env bash
# Builds what is missing, then plays the game. Arguments go to the game binary.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release --target railstrike
exec build/release/src/app/railstrike "$@"
