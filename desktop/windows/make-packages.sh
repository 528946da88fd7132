#!/usr/bin/env bash
# Makes the Windows packages from a cross-built application folder (CMake's
# windows_packages target calls it):
#   make-packages.sh --version V --app-folder DIR --qt QTPREFIX --dll-path DIRS
#                    --objdump OBJDUMP --strip STRIP --makensis MAKENSIS --7za 7ZA
#                    --icon ICO --licence FILE --nsis-script NSI --work DIR
#                    --zip ZIP --setup SETUP  EXE...
# It stages the folder a user gets: the executables, 7za.exe,
# template/, empty plugin/ and output/, the Qt plugins the programs load at run
# time, and every DLL that any of these imports, found in Qt's bin folder or
# the MinGW runtime folders (DIRS, colon-separated), all stripped. An import found in neither
# must be a DLL that Windows itself has (Wine's copy of the system DLLs tells),
# (or an API set) or the run fails: a folder that would not start on Windows
# is never packed.
set -euo pipefail

executables=()
while [ $# -gt 0 ]; do
    case "$1" in
        --version) version=$2; shift 2 ;;
        --app-folder) app=$2; shift 2 ;;
        --qt) qt=$2; shift 2 ;;
        --dll-path) dll_path=$2; shift 2 ;;
        --objdump) objdump=$2; shift 2 ;;
        --strip) strip=$2; shift 2 ;;
        --makensis) makensis=$2; shift 2 ;;
        --7za) sevenzip=$2; shift 2 ;;
        --icon) icon=$2; shift 2 ;;
        --licence) licence=$2; shift 2 ;;
        --nsis-script) nsis_script=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --zip) zip=$2; shift 2 ;;
        --setup) setup=$2; shift 2 ;;
        -*) echo "make-packages: unknown option $1" >&2; exit 2 ;;
        *) executables+=("$1"); shift ;;
    esac
done
say() { echo "make-packages: $*" >&2; }
[ -x "$makensis" ] || { say "makensis is missing (package nsis)"; exit 1; }
[ -x "$sevenzip" ] || { say "7za is missing (package p7zip-full)"; exit 1; }
wine_system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
[ -d "$wine_system_dlls" ] || { say "$wine_system_dlls is missing (package wine64)"; exit 1; }

stage=$work/Corvane
rm -rf "$work"
mkdir -p "$stage/plugin" "$stage/output"
for exe in "${executables[@]}"; do
    "$strip" --strip-unneeded -o "$stage/$(basename "$exe")" "$exe"
done
cp "$app/7za.exe" "$stage/"
cp -r "$app/template" "$stage/"

# Plugins Qt loads by name at run time, which no import table lists: the
# window's platform and style, and the image readers the previews use.
plugins=(imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll imageformats/qwebp.dll)
if [ -f "$stage/corvane.exe" ]; then
    plugins+=(platforms/qwindows.dll styles/qwindowsvistastyle.dll)
fi
for plugin in "${plugins[@]}"; do
    [ -f "$qt/plugins/$plugin" ] || { say "Qt lacks the plugin $plugin ($qt/plugins)"; exit 1; }
    mkdir -p "$stage/$(dirname "$plugin")"
    "$strip" --strip-unneeded -o "$stage/$plugin" "$qt/plugins/$plugin"
done

IFS=: read -r -a runtime_dirs <<<"$dll_path"
search_dirs=("$qt/bin" "${runtime_dirs[@]}")
find_ci() { find "$1" -maxdepth 1 -iname "$2" -print -quit 2>/dev/null; }
queue=()
while IFS= read -r file; do queue+=("$file"); done < <(find "$stage" -iname '*.exe' ! -name 7za.exe -o -iname '*.dll')
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
        [ -n "$(find_ci "$stage" "$dll")" ] && continue
        # API sets are names that Windows resolves itself (Wine inside ntdll).
        case "${dll,,}" in api-ms-win-* | ext-ms-win-*) continue ;; esac
        found=
        for dir in "${search_dirs[@]}"; do
            found=$(find_ci "$dir" "$dll")
            [ -n "$found" ] && break
        done
        if [ -n "$found" ]; then
            "$strip" --strip-unneeded -o "$stage/$(basename "$found")" "$found"
            queue+=("$stage/$(basename "$found")")
        elif [ -z "$(find_ci "$wine_system_dlls" "$dll")" ]; then
            say "$(basename "$file") imports $dll, which is neither in Qt, the MinGW runtime nor Windows"
            exit 1
        fi
    done < <("$objdump" -p "$file" | awk '/DLL Name:/ { print $3 }')
done

# The portable folder: unzipped anywhere, it runs from there.
mkdir -p "$(dirname "$zip")" "$(dirname "$setup")"
rm -f "$zip"
(cd "$work" && "$sevenzip" a -tzip -mx=9 -bd -bso0 "$zip" Corvane)

# The installer holds the same folder but for plugin/ and output/: an
# installed Corvane keeps work folders and ZIPs in the user's data folder. The
# marker file tells the programs that their folder is an installed one.
printf '%s\r\n' \
    "This folder was installed by Corvane's setup." \
    "Corvane keeps its work folders and plugin ZIPs in %APPDATA%\\corvane." >"$work/installed.txt"
install_list=$work/install-files.nsh
uninstall_list=$work/uninstall-files.nsh
: >"$install_list"
: >"$uninstall_list"
winpath() { printf '%s' "${1//\//\\}"; }
while IFS= read -r dir; do
    rel=${dir#"$stage"}
    echo "SetOutPath \"\$INSTDIR$(winpath "$rel")\"" >>"$install_list"
    while IFS= read -r file; do
        echo "File \"$file\"" >>"$install_list"
        echo "Delete \"\$INSTDIR$(winpath "${file#"$stage"}")\"" >>"$uninstall_list"
    done < <(find "$dir" -maxdepth 1 -type f | sort)
done < <(find "$stage" -type d ! -path "$stage/plugin" ! -path "$stage/output" | sort)
echo "SetOutPath \"\$INSTDIR\"" >>"$install_list"
echo "File \"$work/installed.txt\"" >>"$install_list"
echo "Delete \"\$INSTDIR\\installed.txt\"" >>"$uninstall_list"
# Folders deepest first, and only when empty: a file the user put there stays.
while IFS= read -r dir; do
    echo "RMDir \"\$INSTDIR$(winpath "${dir#"$stage"}")\"" >>"$uninstall_list"
done < <(find "$stage" -mindepth 1 -type d ! -path "$stage/plugin" ! -path "$stage/output" | sort -r)
size_kb=$(du -sk --exclude=plugin --exclude=output "$stage" | cut -f1)

rm -f "$setup"
"$makensis" -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DICON=$icon" "-DLICENCE=$licence" "-DOUTFILE=$setup" \
    "-DINSTALL_FILES=$install_list" "-DUNINSTALL_FILES=$uninstall_list" "-DSIZE_KB=$size_kb" \
    "$nsis_script" >"$work/makensis.log" || { cat "$work/makensis.log" >&2; exit 1; }

say "$(du -h "$zip" | cut -f1) $zip"
say "$(du -h "$setup" | cut -f1) $setup"
