#!/usr/bin/env bash
# Fetches the WordPress that the end-to-end tests run besides Debian 12's own:
# Debian 13's wordpress package and the five packages its core links into,
# unpacked into tests/e2e/vendor/. An apt-get with an option set of its own
# (its own sources list, package lists and cache) downloads them; the system's
# apt configuration and its installed WordPress stay as they are.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

version=6.8.12
suite=trixie
packages=(wordpress wordpress-theme-twentytwentyfive libjs-lodash libjs-underscore libjs-cropper php-getid3)
dest="$root/tests/e2e/vendor/wordpress-$version"
[ -f "$dest/.complete" ] && exit 0

# The same mirror the system uses for Debian itself.
# shellcheck source=lib/debian-mirror.sh
. "$here/lib/debian-mirror.sh"
uri=$(debian_mirror)
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -f "$keyring" ] || { echo "fetch-wordpress: $keyring missing (package debian-archive-keyring)" >&2; exit 1; }

echo "fetch-wordpress: WordPress $version from Debian $suite ($uri)"
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-wordpress.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/debs"
echo "deb [signed-by=$keyring] $uri $suite main" >"$work/sources.list"
apt_options=(
    -o "Dir::Etc::SourceList=$work/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o Dir::Etc::Preferences=/dev/null
    -o Dir::Etc::PreferencesParts=/dev/null
    -o "Dir::State::Lists=$work/lists"
    -o "Dir::Cache=$work/cache"
    -o APT::Sandbox::User=root
    -o DPkg::Lock::Timeout=600
)
apt-get "${apt_options[@]}" -qq update
(cd "$work/debs" && apt-get "${apt_options[@]}" -qq download "${packages[@]}")

rm -rf "$dest"
mkdir -p "$dest"
for deb in "$work"/debs/*.deb; do
    dpkg-deb -x "$deb" "$dest"
done
found=$(sed -n "s/^\$wp_version = '\(.*\)';/\1/p" "$dest/usr/share/wordpress/wp-includes/version.php")
if [ "$found" != "$version" ]; then
    echo "fetch-wordpress: Debian $suite now ships WordPress $found, not $version" >&2
    rm -rf "$dest"
    exit 1
fi
touch "$dest/.complete"
