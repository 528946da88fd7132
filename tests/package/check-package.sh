#!/usr/bin/env bash
# What `cmake --install` and `make package` deliver: the installed tree passes
# Debian's desktop-entry and AppStream validators, its corvane-cli makes a
# plugin in the user's data folder, and the .deb holds exactly the expected
# files and depends on Qt and the archiver.
# Usage: check-package.sh BUILD_DIR EXPECTED_FILES
set -euo pipefail
build=$1
expected=$2
app_id=org.corvane.Corvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check-package: $*" >&2
    exit 1
}

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
desktop-file-validate "$stage/usr/share/applications/$app_id.desktop"
metainfo=$stage/usr/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net --explain "$metainfo"
# Software centres show the homepage and the screenshots.
grep -q '<url type="homepage">https://' "$metainfo" || fail "$metainfo names no homepage"
[ "$(grep -c '<screenshot' "$metainfo")" -ge 2 ] || fail "$metainfo shows no screenshots"

# An installed corvane-cli reads the installed templates and writes into the
# user's data folder, never beside itself.
home=$work/home
mkdir -p "$home" "$work/images/Badges"
cp "$stage/usr/share/corvane/template/custom-icon.png" "$work/images/Badges/gold.png"
archive=$(HOME=$home XDG_DATA_HOME=$home/.local/share "$stage/usr/bin/corvane-cli" \
    --images "$work/images" --name "Staged Badges" --description "Badges" --author "Ann")
[ "$archive" = "$home/.local/share/corvane/output/staged badges.zip" ] ||
    fail "corvane-cli wrote $archive"
[ -s "$archive" ] || fail "$archive is missing or empty"
[ ! -e "$stage/usr/bin/plugin" ] && [ ! -e "$stage/usr/bin/output" ] ||
    fail "corvane-cli wrote beside the installed program"

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
debs=("$work"/package/corvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single corvane_*.deb"
deb=${debs[0]}

dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's#^\./#/#' | sort >"$work/files"
if ! diff -u <(grep -v '^#' "$expected" | sort) "$work/files"; then
    fail "the .deb's files differ from $expected (- expected, + in the package)"
fi
(cd "$stage" && find . -type f | sed 's#^\./#/#' | sort) >"$work/staged"
diff -u "$work/staged" "$work/files" || fail "the .deb differs from what cmake --install puts"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in p7zip-full libqt6widgets6 libqt6core6; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ ", $recommends," == *", xdg-utils,"* ]] || fail "Recommends lacks xdg-utils: $recommends"
dpkg-deb -f "$deb" Homepage | grep -q '^https://' || fail "the package names no Homepage"
echo "check-package: $(basename "$deb") holds $(wc -l <"$work/files") files; Depends: $depends"
