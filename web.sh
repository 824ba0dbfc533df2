#!/usr/bin/env bash
# The browser build: WebAssembly and WebGL 2, from the same sources and assets as the desktop.
#   ./web.sh                  installs what is missing, builds the libraries once (from
#                             Debian's source packages, into build/web/deps/), then the game
#                             into build/web/site/
#   ./web.sh --serve [PORT]   ... and serves it on 127.0.0.1 (PORT 8080 by default)
#   ./web.sh --test           ... and plays it in headless Chromium as a phone (web/tests/)
#   ./web.sh --bench          ... and prints its figures beside the desktop build's
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
mode=build
port=8080
case "${1:-}" in
    "") ;;
    --serve)
        mode=serve
        if [ -n "${2:-}" ]; then
            [[ "$2" =~ ^[0-9]{1,5}$ ]] && [ "$2" -ge 1024 ] && [ "$2" -le 65535 ] ||
                { echo "web.sh: --serve PORT: '$2' is not a port from 1024 to 65535" >&2; exit 2; }
            port="$2"
        fi ;;
    --test) mode=test ;;
    --bench) mode=bench ;;
    -h | --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (--serve [PORT], --test or --bench)" >&2; exit 2 ;;
esac

web="$root/build/web"
mkdir -p "$web"
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3

# --- What it needs ------------------------------------------------------------------------------
"$root/scripts/deps.sh" play >&2
want=(emscripten tcl dpkg-dev ninja-build cmake)
[ "$mode" = test ] || [ "$mode" = bench ] && want+=(chromium)
missing=()
for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm only where there is none: Debian's conflicts with a node that did not come from Debian.
if [ "$mode" = test ] || [ "$mode" = bench ]; then command -v npm >/dev/null || missing+=(npm); fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "web: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >"$web/apt.log" 2>&1 ||
        { echo "web: installing ${missing[*]} failed (see $web/apt.log)" >&2; exit 1; }
fi

# --- The libraries, then the game ---------------------------------------------------------------
"$root/web/deps.sh" "$root"
game="$web/game"
if [ ! -f "$game/build.ninja" ]; then
    emcmake cmake -S "$root" -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$web/configure.log" 2>&1 ||
        { tail -20 "$web/configure.log" >&2; echo "web: configuring failed (see $web/configure.log)" >&2; exit 1; }
fi
echo "web: building the game"
if ! cmake --build "$game" -j "${RS_WEB_JOBS:-4}" --target railstrike >"$web/build.log" 2>&1; then
    grep -E "error|Error" "$web/build.log" | head -20 >&2
    echo "web: building the game failed (see $web/build.log)" >&2
    exit 1
fi

# --- The site -----------------------------------------------------------------------------------
site="$web/site"
rm -rf "$site.new"
mkdir -p "$site.new/icons"
cp "$root"/web/site/* "$site.new/"
cp "$game"/src/app/railstrike.{js,wasm,data} "$site.new/"
/usr/bin/python3 "$root/web/make_icons.py" "$site.new/icons"
build_id="$(cd "$site.new" && cat railstrike.js railstrike.wasm railstrike.data index.html page.js \
    manifest.webmanifest | sha256sum | cut -c1-16)"
sed -i "s/@BUILD@/$build_id/" "$site.new/sw.js"
rm -rf "$site"
mv "$site.new" "$site"
echo "web: the game is in $site (build $build_id)"

# --- Serving, testing, measuring ----------------------------------------------------------------
node_deps() {
    local dir="$web/node"
    mkdir -p "$dir"
    if ! cmp -s "$root/web/package.json" "$dir/package.json" || [ ! -d "$dir/node_modules/puppeteer-core" ]; then
        cp "$root/web/package.json" "$dir/package.json"
        [ -f "$root/web/package-lock.json" ] && cp "$root/web/package-lock.json" "$dir/"
        echo "web: installing puppeteer-core from npm"
        (cd "$dir" && npm install --no-audit --no-fund --ignore-scripts --loglevel=error >"$web/npm.log" 2>&1) ||
            { echo "web: npm install failed (see $web/npm.log)" >&2; exit 1; }
    fi
    export NODE_PATH="$dir/node_modules:$NODE_PATH"
}

case "$mode" in
    serve)
        echo "web: serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
        exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" ;;
    test)
        node_deps
        # The desktop build's autopilot line is what the page's must match.
        (cd "$root" && { [ -f build/release/build.ninja ] || cmake --preset release >/dev/null; } &&
            scripts/quiet-build.sh release railstrike)
        exec node "$root/web/tests/run.cjs" "$site" "$root/build/release/src/app/railstrike" \
            "$root/assets" ;;
    bench)
        node_deps
        (cd "$root" && { [ -f build/release/build.ninja ] || cmake --preset release >/dev/null; } &&
            scripts/quiet-build.sh release railstrike)
        exec node "$root/web/tests/bench.cjs" "$site" "$root/build/release/src/app/railstrike" \
            "$root/assets" ;;
esac
