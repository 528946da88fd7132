#!/usr/bin/env bash
# corvane-cli.exe from the portable ZIP, under Wine, makes a plugin from a
# library whose group and file names lie outside ASCII; unpacked, its ZIP must
# equal the Linux build's, made with the same prefix, byte for byte.
#   smoke-cli.sh WINE_RUN PORTABLE_ZIP LINUX_APP_FOLDER SAMPLES WORK
# The Windows program gets no DLL from the build machine (CORVANE_WINE_BARE):
# the ZIP must hold everything it loads.
set -euo pipefail
wine_run=$1 zip=$2 linux_app=$3 samples=$4 work=$5
winpath() { printf 'Z:%s' "${1//\//\\}"; }
fail() { echo "smoke-cli: $*" >&2; exit 1; }
. "$(dirname "$0")/run-cli.sh"
[ -f "$zip" ] || fail "$zip is missing (make windows)"
[ -x "$linux_app/corvane-cli" ] || fail "$linux_app/corvane-cli is missing (make build)"

rm -rf "$work"
mkdir -p "$work"
library=$work/library
mkdir -p "$library/Café Crème" "$library/日本 Stickers" "$library/Ünï"
cp "$samples/Arrows/arrow-left.png" "$library/Café Crème/flèche gauche.png"
cp "$samples/Arrows/arrow_up.png" "$library/Café Crème/naïve_up.png"
cp "$samples/Buy Now Buttons/buy-now-green.png" "$library/日本 Stickers/今すぐ購入.png"
cp "$samples/Badges/new-badge.png" "$library/日本 Stickers/Ünï 漢.png"
cp "$samples/Badges/best-seller.png" "$library/Ünï/Ǆemal ß €.png"

arguments=(--name "Café 日本 Stickers" --description "Ünïcode badges — «für alle»"
           --author "Zoë Ødegård" --prefix plugin_424242424)

mkdir -p "$work/linux/plugin" "$work/linux/output"
cp -r "$linux_app/template" "$work/linux/"
"$linux_app/corvane-cli" --images "$library" --app-folder "$work/linux" "${arguments[@]}" \
    >"$work/linux.out" 2>"$work/linux.err" || { cat "$work/linux.err" >&2; fail "the Linux build failed"; }

7za x -bd -bso0 "-o$work/windows" "$zip"
app=$work/windows/Corvane
CORVANE_WINE_BARE=1 run_cli "$work/windows.out" "$work/windows.err" \
    "$app/corvane-cli.exe" --images "$(winpath "$library")" "${arguments[@]}"
cat "$work/windows.err" >&2
[ "$status" -eq 0 ] || fail "corvane-cli.exe exited with $status"

linux_zips=("$work"/linux/output/*.zip)
windows_zips=("$app"/output/*.zip)
[ ${#windows_zips[@]} -eq 1 ] && [ -f "${windows_zips[0]}" ] || fail "corvane-cli.exe wrote no single ZIP into output/"
[ "$(basename "${linux_zips[0]}")" = "$(basename "${windows_zips[0]}")" ] ||
    fail "the ZIPs are named differently: $(basename "${linux_zips[0]}") and $(basename "${windows_zips[0]}")"
7za x -bd -bso0 "-o$work/unpacked-linux" "${linux_zips[0]}"
7za x -bd -bso0 "-o$work/unpacked-windows" "${windows_zips[0]}"
diff -r "$work/unpacked-linux" "$work/unpacked-windows" || fail "the unpacked plugins differ"
entries=$(find "$work/unpacked-windows" -type f | wc -l)
grep -q "Plugin Name: Café 日本 Stickers" "$work/unpacked-windows/plugin_424242424/plugin.php" ||
    fail "plugin.php does not name the plugin in UTF-8"
echo "smoke-cli: $(basename "${windows_zips[0]}"): $entries files, equal to the Linux build's"
