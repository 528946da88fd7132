#!/usr/bin/env bash
# Installs whatever the build and the tests need and this machine lacks.
# Debian packages come from scripts/deps/apt-*.txt, npm packages from the
# package-lock.json of every folder named in scripts/deps/npm-dirs.txt, and a
# second WordPress for the end-to-end tests from scripts/fetch-wordpress.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

apt_install() {
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    echo "install-deps: installing $*"
    # Another apt run (a second checkout's tests, say) may hold the lock.
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$@"
}

wanted=()
for list in "$here"/deps/apt-*.txt; do
    [ -f "$list" ] || continue
    while read -r pkg _; do
        case "$pkg" in '' | '#'*) continue ;; esac
        wanted+=("$pkg")
    done <"$list"
done

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] || apt_install "${missing[@]}"

if [ -f "$here/deps/npm-dirs.txt" ]; then
    # Debian's npm package conflicts with Node.js builds that bring their own
    # npm, so it is installed only where no npm exists.
    command -v npm >/dev/null 2>&1 || apt_install npm
    while read -r dir _; do
        case "$dir" in '' | '#'*) continue ;; esac
        if [ ! -d "$root/$dir/node_modules" ] || [ "$root/$dir/package-lock.json" -nt "$root/$dir/node_modules" ]; then
            echo "install-deps: npm ci in $dir"
            (cd "$root/$dir" && npm ci --no-audit --no-fund --loglevel=error && touch node_modules)
        fi
    done <"$here/deps/npm-dirs.txt"
fi

"$here/fetch-wordpress.sh"
