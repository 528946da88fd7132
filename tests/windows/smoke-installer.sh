#!/usr/bin/env bash
# The installer in a fresh Wine prefix: installed silently for the current
# user, it puts the programs into %LOCALAPPDATA%\Programs\Corvane with a
# Start-menu shortcut and an entry in Settings > Apps; the installed
# corvane-cli.exe makes a plugin whose work folder and ZIP land in the user's
# data folder (%APPDATA%\corvane); the silent uninstaller removes the programs,
# the shortcut and the entry, and keeps the user's plugins.
#   smoke-installer.sh WINE_RUN SETUP_EXE SAMPLES WORK
set -euo pipefail
wine_run=$1 setup=$2 samples=$3 work=$4
winpath() { printf 'Z:%s' "${1//\//\\}"; }
fail() { echo "smoke-installer: $*" >&2; exit 1; }
. "$(dirname "$0")/run-cli.sh"
[ -f "$setup" ] || fail "$setup is missing (make windows)"

rm -rf "$work"
mkdir -p "$work"
export CORVANE_WINEPREFIX=$work/prefix CORVANE_WINE_BARE=1
run() { "$wine_run" "$@"; }

run "$setup" /S || fail "the silent install exited with $?"
WINEPREFIX=$CORVANE_WINEPREFIX wineserver -w
user_dir=$(find "$CORVANE_WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
installed=$user_dir/AppData/Local/Programs/Corvane
for file in corvane.exe corvane-cli.exe 7za.exe uninstall.exe installed.txt template/plugin.php \
            Qt6Core.dll platforms/qwindows.dll; do
    [ -f "$installed/$file" ] || fail "the install lacks $file"
done
for folder in plugin output; do
    [ ! -e "$installed/$folder" ] || fail "the install holds $folder/, which belongs in the user's data folder"
done
[ -f "$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Corvane.lnk" ] ||
    fail "no Start-menu shortcut"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane'
run reg query "$key" /v UninstallString >"$work/uninstall-key.txt" 2>&1 || fail "no Uninstall key $key"
grep -q 'uninstall.exe' "$work/uninstall-key.txt" || fail "the Uninstall key names no uninstaller"

run_cli "$work/version.txt" "$work/version.err" "$installed/corvane-cli.exe" --version
[ "$status" -eq 0 ] || fail "corvane-cli.exe --version failed"
run_cli "$work/cli.out" "$work/cli.err" "$installed/corvane-cli.exe" --images "$(winpath "$samples")" \
    --name "Installed Stickers" --description "Made by the installed program" --author "Ann" \
    --prefix plugin_111222333
[ "$status" -eq 0 ] || { cat "$work/cli.err" >&2; fail "the installed corvane-cli.exe failed"; }
data=$user_dir/AppData/Roaming/corvane
[ -f "$data/output/installed stickers.zip" ] || fail "no ZIP in %APPDATA%\\corvane\\output"
[ -f "$data/plugin/plugin_111222333/plugin.php" ] || fail "no work folder in %APPDATA%\\corvane\\plugin"

run "$installed/uninstall.exe" /S || fail "the silent uninstall exited with $?"
WINEPREFIX=$CORVANE_WINEPREFIX wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left $(find "$installed" | head -n 5 | tr '\n' ' ')"
[ ! -e "$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Corvane.lnk" ] ||
    fail "the uninstaller left the shortcut"
if run reg query "$key" >/dev/null 2>&1; then fail "the uninstaller left $key"; fi
[ -f "$data/output/installed stickers.zip" ] || fail "the uninstaller removed the user's ZIP"
echo "smoke-installer: installed, ran $(tr -d '\r' <"$work/version.txt"), uninstalled"
