#!/usr/bin/env bash
# Builds the debug preset (AddressSanitizer and UndefinedBehaviorSanitizer) and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
cmake --preset debug
cmake --build --preset debug
ctest --preset debug "$@"
