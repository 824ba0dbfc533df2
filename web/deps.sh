#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's own source packages, once each, into
# build/web/deps/prefix. The versions are those of the desktop build's -dev packages where they
# are installed, so both builds run the same libraries. The source packages come through an apt
# configuration of our own under build/web/deps/apt: the machine's apt sources stay untouched.
# Usage: web/deps.sh ROOT   (prints one line per library)
set -euo pipefail
root="$1"
deps="$root/build/web/deps"
apt_dir="$deps/apt"
src_dir="$deps/src"
prefix="$deps/prefix"
logs="$deps/logs"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" \
    "$src_dir" "$prefix/include" "$prefix/lib" "$logs"
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
jobs="${RS_WEB_JOBS:-4}"

apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o Debug::NoLocking=1)

# The same mirrors as the machine's binary packages, as source entries.
write_sources() {
    local out="$apt_dir/parts/web-src.sources"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$out.new"
    else
        printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" \
            "Suites: bookworm bookworm-updates" "Components: main" \
            "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" "" \
            "Types: deb-src" "URIs: http://deb.debian.org/debian-security" \
            "Suites: bookworm-security" "Components: main" \
            "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" >"$out.new"
    fi
    mv "$out.new" "$out"
}

apt_updated=0
apt_update() {
    [ "$apt_updated" -eq 1 ] && return
    write_sources
    apt-get "${apt_opts[@]}" update -qq >"$logs/apt-update.log" 2>&1 ||
        { echo "web deps: apt-get update for the source packages failed (see $logs/apt-update.log)" >&2; exit 1; }
    apt_updated=1
}

# The version the desktop build links, from its -dev package, else the newest one.
wanted_version() {
    local dev="$1"
    dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null || true
}

# Downloads and unpacks source package $1 (at the version of -dev package $2) into
# $src_dir/$1 and prints its version.
fetch() {
    local pkg="$1" dev="$2" version dir="$src_dir/$1"
    version="$(wanted_version "$dev")"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" "$src_dir/$pkg.dl"
        mkdir -p "$src_dir/$pkg.dl"
        local wanted="$pkg"
        [ -n "$version" ] && wanted="$pkg=$version"
        (cd "$src_dir/$pkg.dl" && apt-get "${apt_opts[@]}" source --download-only -qq "$wanted") \
            >"$logs/$pkg-fetch.log" 2>&1 ||
            { echo "web deps: could not fetch the source package $wanted (see $logs/$pkg-fetch.log)" >&2; exit 1; }
        (cd "$src_dir/$pkg.dl" && dpkg-source -x --no-check ./*.dsc "$dir") \
            >>"$logs/$pkg-fetch.log" 2>&1 ||
            { echo "web deps: could not unpack $pkg (see $logs/$pkg-fetch.log)" >&2; exit 1; }
        # dpkg-source leaves a copy of the upstream tarball beside the tree.
        rm -rf "$src_dir/$pkg.dl" "$src_dir/${pkg}_"*.orig.tar.*
        echo "${version:-newest}" >"$dir/.unpacked"
    fi
    cat "$dir/.unpacked"
}

# Runs build step $2 for library $1 once; later runs keep what it built.
once() {
    local name="$1" step="$2" pkg="$3" dev="$4" stamp="$deps/$1.built" version start
    if [ -f "$stamp" ]; then
        echo "web deps: $name $(cat "$stamp"), kept"
        return
    fi
    [ -f "$src_dir/$pkg/.unpacked" ] || apt_update
    version="$(fetch "$pkg" "$dev")"
    start=$(date +%s)
    if ! "$step" "$src_dir/$pkg" >"$logs/$name-build.log" 2>&1; then
        echo "web deps: building $name failed (see $logs/$name-build.log)" >&2
        exit 1
    fi
    echo "$version" >"$stamp"
    echo "web deps: $name $version, built in $(($(date +%s) - start)) s"
}

cmake_lib() {
    local src="$1" build="$1/.web-build"
    shift
    emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    cmake --build "$build" -j "$jobs"
    cmake --install "$build"
}

build_sdl2() {
    cmake_lib "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}

build_bullet() {
    cmake_lib "$1" -DBUILD_SHARED_LIBS=OFF -DBUILD_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
        -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON
}

build_recast() {
    cmake_lib "$1" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
        -DRECASTNAVIGATION_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF
}

# Dear ImGui has no build of its own: the library and its SDL2 and GL ES 3 back ends, in one
# archive, with the headers laid out as Debian's libimgui-dev lays them out.
build_imgui() {
    local src="$1" out="$1/.web-build"
    mkdir -p "$out" "$prefix/include/imgui/backends"
    local files=("$src"/imgui.cpp "$src"/imgui_draw.cpp "$src"/imgui_tables.cpp
                 "$src"/imgui_widgets.cpp "$src"/imgui_demo.cpp
                 "$src"/backends/imgui_impl_sdl.cpp "$src"/backends/imgui_impl_opengl3.cpp)
    local objs=()
    for f in "${files[@]}"; do
        local o="$out/$(basename "$f" .cpp).o"
        em++ -O2 -DIMGUI_IMPL_OPENGL_ES3 -I"$src" -I"$prefix/include" -I"$prefix/include/SDL2" \
            -c "$f" -o "$o"
        objs+=("$o")
    done
    rm -f "$prefix/lib/libimgui.a"
    emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
    cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h \
        "$prefix/include/imgui/"
    cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3.h \
        "$src"/backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/"
}

# The amalgamation is generated natively from the full tree, then compiled for the browser
# without threads or loadable extensions (neither exists there).
build_sqlite() {
    local src="$1" out="$1/.web-build"
    mkdir -p "$out"
    (cd "$out" && "$src/configure" --disable-tcl && make sqlite3.c)
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$out/sqlite3.c" \
        -o "$out/sqlite3.o"
    rm -f "$prefix/lib/libsqlite3.a"
    emar rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
    cp "$out/sqlite3.h" "$out/sqlite3ext.h" "$prefix/include/"
}

once sdl2 build_sdl2 libsdl2 libsdl2-dev
once bullet build_bullet bullet libbullet-dev
once recast build_recast recastnavigation librecast-dev
once imgui build_imgui imgui libimgui-dev
once sqlite build_sqlite sqlite3 libsqlite3-dev

# The header-only libraries, from the desktop build's own packages.
for h in nlohmann spdlog fmt CLI stb; do
    [ -d "/usr/include/$h" ] ||
        { echo "web deps: /usr/include/$h is missing (scripts/deps.sh play installs it)" >&2; exit 1; }
    rm -rf "$prefix/include/$h"
    cp -r "/usr/include/$h" "$prefix/include/$h"
done
