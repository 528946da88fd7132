#!/usr/bin/env bash
# Installs what the named sets need and this machine lacks:
#   scripts/install-deps.sh build ui check
# Set NAME takes its Debian packages from scripts/deps/apt-NAME.txt and runs
# `npm ci` in every folder that scripts/deps/npm-NAME.txt names; the e2e set
# also fetches a second WordPress (scripts/fetch-wordpress.sh). Without
# arguments, every set is installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

sets=("$@")
if [ ${#sets[@]} -eq 0 ]; then
    for list in "$here"/deps/apt-*.txt "$here"/deps/npm-*.txt; do
        [ -f "$list" ] || continue
        name=$(basename "$list" .txt)
        sets+=("${name#*-}")
    done
fi

apt_install() {
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    echo "install-deps: installing $*"
    # Another apt run (a second checkout's tests, say) may hold the lock.
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 \
        install -y -qq --no-install-recommends "$@"
}

wanted=()
npm_lists=()
for set in "${sets[@]}"; do
    apt_list=$here/deps/apt-$set.txt
    npm_list=$here/deps/npm-$set.txt
    if [ ! -f "$apt_list" ] && [ ! -f "$npm_list" ]; then
        echo "install-deps: no set named $set in $here/deps" >&2
        exit 2
    fi
    [ -f "$npm_list" ] && npm_lists+=("$npm_list")
    [ -f "$apt_list" ] || continue
    while read -r pkg _; do
        case "$pkg" in '' | '#'*) continue ;; esac
        wanted+=("$pkg")
    done <"$apt_list"
done

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] || apt_install $(printf '%s\n' "${missing[@]}" | sort -u)

for list in "${npm_lists[@]}"; do
    # Debian's npm package conflicts with Node.js builds that bring their own
    # npm, so it is installed only where no npm exists.
    command -v npm >/dev/null 2>&1 || apt_install npm
    while read -r dir _; do
        case "$dir" in '' | '#'*) continue ;; esac
        if [ ! -d "$root/$dir/node_modules" ] || [ "$root/$dir/package-lock.json" -nt "$root/$dir/node_modules" ]; then
            echo "install-deps: npm ci in $dir"
            (cd "$root/$dir" && npm ci --no-audit --no-fund --loglevel=error && touch node_modules)
        fi
    done <"$list"
done

for set in "${sets[@]}"; do
    if [ "$set" = e2e ]; then
        "$here/fetch-wordpress.sh"
        break
    fi
done
