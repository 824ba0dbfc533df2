#!/usr/bin/env bash
# Installs the Debian packages a command needs, only those that are missing.
# Usage: scripts/deps.sh play|test|bench|fuzz|soak
set -euo pipefail
common=(pkg-config ninja-build libbullet-dev librecast-dev libsdl2-dev libgl-dev libimgui-dev
        nlohmann-json3-dev libspdlog-dev libstb-dev libsqlite3-dev libcli11-dev libopenal-dev)
# The test build compiles the benchmarks too, so a change that breaks them fails the suite.
# python3 runs the sound recipes, whose test checks every clip they make.
testing=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3)
case "${1:-test}" in
    play)  want=("${common[@]}") ;;
    test)  want=("${common[@]}" "${testing[@]}") ;;
    bench) want=("${common[@]}" "${testing[@]}") ;;
    fuzz)  want=("${common[@]}" clang libclang-rt-14-dev) ;;
    soak)  want=("${common[@]}" time) ;;
    *) echo "deps.sh: unknown kind '$1' (play, test, bench, fuzz or soak)" >&2; exit 2 ;;
esac
missing=()
for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
