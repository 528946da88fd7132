#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (mingw-w64) from Debian's own qt6-base source,
# with the WebP reader of its qt6-imageformats source, once per machine, and
# prints the folder it is installed in:
#   scripts/build-qt-windows.sh            # builds if missing, prints the prefix
#   scripts/build-qt-windows.sh --print    # prints the prefix, builds nothing
#
# Debian ships no Qt for Windows, but its source package builds one. An apt-get
# with an option set of its own (its own sources list with a deb-src line,
# package lists and cache) fetches the source; the system's apt configuration
# stays as it is. The host tools (moc, rcc, uic) must be the same Qt version:
# they are Debian's qt6-base-dev-tools, so the source fetched is exactly that
# package's version (and qt6-imageformats the version of Debian's
# qt6-image-formats-plugins, which is the same Qt release).
#
# The result lives outside the clone, keyed by Qt version and compiler, so that
# every clone, CI run and later session on the machine reuses it:
#   root:        /var/cache/corvane/qt-<version>-x86_64-w64-mingw32-gcc<N>-posix
#   other users: ${XDG_CACHE_HOME:-~/.cache}/corvane/qt-...
# CORVANE_QT_CACHE overrides the parent folder. A stamp inside records the
# exact source, compiler and options; a tree whose stamp differs is rebuilt.
# JOBS (default 8) bounds the build's parallel jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32

say() { echo "build-qt-windows: $*" >&2; }
die() { say "$*"; exit 1; }

host_tools_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) ||
    die "qt6-base-dev-tools is not installed (scripts/install-deps.sh windows)"
imageformats_version=$(dpkg-query -W -f='${Version}' qt6-image-formats-plugins 2>/dev/null) ||
    die "qt6-image-formats-plugins is not installed (scripts/install-deps.sh windows)"
compiler=$triple-g++-posix
command -v "$compiler" >/dev/null || die "$compiler is missing (scripts/install-deps.sh windows)"
compiler_package_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
# 6.4.2+dfsg-10 -> 6.4.2; 12-posix -> gcc12-posix
qt_version=${host_tools_version%%+*}
qt_version=${qt_version%%-*}
compiler_key=gcc$("$compiler" -dumpversion)

if [ -n "${CORVANE_QT_CACHE:-}" ]; then
    cache=$CORVANE_QT_CACHE
elif [ "$(id -u)" -eq 0 ]; then
    cache=/var/cache/corvane
else
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/corvane
fi
prefix=$cache/qt-$qt_version-$triple-$compiler_key

# Everything that decides what the tree holds; a change rebuilds it.
configure_options=(
    -release -nomake tests -nomake examples
    -no-opengl -no-dbus -no-icu -no-pkg-config
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype -qt-doubleconversion
    -no-zstd -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-xml
)
# Of qt6-imageformats only WebP, from its own copy of libwebp: the other image
# types Corvane reads are in qtbase.
imageformats_options=(-qt-webp -no-feature-tiff -no-feature-jasper -no-feature-mng)
qtbase_recipe="qt6-base $host_tools_version
$compiler $compiler_package_version
wintab: Wine's headers behind a wrapper
${configure_options[*]}"
recipe="$qtbase_recipe
qt6-imageformats $imageformats_version
${imageformats_options[*]}"

if [ "${1:-}" = --print ]; then
    echo "$prefix"
    exit 0
fi

is_current() { [ -f "$prefix/.corvane-qt-stamp" ] && [ "$(cat "$prefix/.corvane-qt-stamp")" = "$recipe" ]; }
# qtbase alone, installed by a run that ended before the rest: kept.
has_qtbase() { [ -f "$prefix/.corvane-qtbase-stamp" ] && [ "$(cat "$prefix/.corvane-qtbase-stamp")" = "$qtbase_recipe" ]; }

mkdir -p "$cache"
# Two clones (or a clone and CI) may ask at once: one builds, the other waits.
exec 9>"$cache/.qt-build.lock"
flock 9
if is_current; then
    echo "$prefix"
    exit 0
fi

# The same mirror the system uses for Debian itself.
# shellcheck source=lib/debian-mirror.sh
. "$here/lib/debian-mirror.sh"
uri=$(debian_mirror)
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -f "$keyring" ] || die "$keyring missing (package debian-archive-keyring)"

started=$(date +%s)
say "Qt $qt_version ($host_tools_version) for $triple with $compiler_key into $prefix"
work=$(mktemp -d "$cache/qt-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src" "$work/debs"
cat >"$work/apt/sources.list" <<EOF
deb [signed-by=$keyring] $uri $suite main
deb [signed-by=$keyring] $uri $suite-updates main
deb-src [signed-by=$keyring] $uri $suite main
deb-src [signed-by=$keyring] $uri $suite-updates main
EOF
apt_options=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o Dir::Etc::Preferences=/dev/null
    -o Dir::Etc::PreferencesParts=/dev/null
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
    -o APT::Sandbox::User=root
    -o DPkg::Lock::Timeout=600
)
apt-get "${apt_options[@]}" -qq update
(cd "$work/src" && apt-get "${apt_options[@]}" -qq source "qt6-base=$host_tools_version" \
    "qt6-imageformats=$imageformats_version" >/dev/null)
source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -n "$source_dir" ] || die "apt-get source qt6-base=$host_tools_version unpacked nothing"
imageformats_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-imageformats-*' | head -n 1)
[ -n "$imageformats_dir" ] || die "apt-get source qt6-imageformats=$imageformats_version unpacked nothing"

if ! has_qtbase; then
# The +dfsg source lacks src/3rdparty/wintab (removed for its licence), which
# the qwindows plugin's tablet support includes. Wine's LGPL wintab.h and
# pktdef.h stand in; they expect Wine's own macros, which the wrapper defines.
wine_version=$(dpkg-query -W -f='${Version}' libwine 2>/dev/null || true)
(cd "$work/debs" && { apt-get "${apt_options[@]}" -qq download "libwine-dev${wine_version:+=$wine_version}" 2>/dev/null ||
    apt-get "${apt_options[@]}" -qq download libwine-dev; })
dpkg-deb -x "$work"/debs/libwine-dev_*.deb "$work/libwine-dev"
wine_include=$(dirname "$(find "$work/libwine-dev" -name wintab.h -path '*/windows/*' | head -n 1)")
[ -f "$wine_include/wintab.h" ] || die "libwine-dev holds no wintab.h"
wintab=$source_dir/src/3rdparty/wintab
mkdir -p "$wintab"
cp "$wine_include/wintab.h" "$wintab/wine-wintab.h"
cp "$wine_include/pktdef.h" "$wintab/pktdef.h"
cat >"$wintab/wintab.h" <<'EOF'
/* Wine's wintab.h for a mingw build: the macros it takes from Wine's own headers. */
#ifndef CORVANE_WINTAB_WRAPPER_H
#define CORVANE_WINTAB_WRAPPER_H
#include <windows.h>
#ifndef WINELIB_NAME_AW
#ifdef UNICODE
#define WINELIB_NAME_AW(func) func##W
#else
#define WINELIB_NAME_AW(func) func##A
#endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
#define API WINAPI
#endif
#include "wine-wintab.h"
#endif
EOF

build=$work/build
mkdir -p "$build"
say "configure"
(cd "$build" && "$source_dir/configure" -prefix "$prefix" \
    -xplatform win32-g++ -device-option CROSS_COMPILE=$triple- -qt-host-path /usr \
    "${configure_options[@]}" \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log" >&2; die "configure failed"; }
say "build (${JOBS:-8} jobs)"
cmake --build "$build" --parallel "${JOBS:-8}" >"$work/build.log" 2>&1 ||
    { grep -m 20 -B 2 -A 8 'error' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2; die "build failed"; }

# The stamps are written last: a run that is stopped halfway leaves a tree
# that the next run builds anew.
rm -rf "$prefix"
cmake --install "$build" >"$work/install.log" 2>&1 ||
    { tail -n 40 "$work/install.log" >&2; die "install failed"; }
printf '%s\n' "$qtbase_recipe" >"$prefix/.corvane-qtbase-stamp"
fi

say "qt6-imageformats (WebP)"
imageformats_build=$work/build-imageformats
mkdir -p "$imageformats_build"
(cd "$imageformats_build" && "$prefix/bin/qt-configure-module" "$imageformats_dir" \
    "${imageformats_options[@]}" -- -G Ninja) >"$work/imageformats.log" 2>&1 &&
    cmake --build "$imageformats_build" --parallel "${JOBS:-8}" >>"$work/imageformats.log" 2>&1 &&
    cmake --install "$imageformats_build" >>"$work/imageformats.log" 2>&1 ||
    { tail -n 40 "$work/imageformats.log" >&2; die "qt6-imageformats failed"; }
[ -f "$prefix/plugins/imageformats/qwebp.dll" ] || die "qt6-imageformats built no qwebp.dll"

find "$prefix/bin" "$prefix/plugins" -name '*.dll' -exec $triple-strip --strip-unneeded {} +
printf '%s\n' "$recipe" >"$prefix/.corvane-qt-stamp"
say "done in $(($(date +%s) - started)) s: $(du -sh "$prefix" | cut -f1)"
echo "$prefix"
