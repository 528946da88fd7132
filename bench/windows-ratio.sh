#!/usr/bin/env bash
# corvane-cli.exe under Wine against 7za.exe alone, on the same library, as a
# ratio: what a whole Windows generation costs beyond packing its files.
#   bench/windows-ratio.sh [GROUPS IMAGES [ROUNDS [KIND]]]     (default 8 500 5 noise)
# Needs `make windows` (the portable ZIP in build/windows/). Both programs run
# from the unzipped folder in one private Wine prefix, with a wineserver kept
# running, so that each figure holds one Wine start-up; the rounds alternate
# which of the two goes first. The ratio is the median of the per-round ratios,
# with their range. Prints one Markdown table row per library.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
groups=${1:-8} images=${2:-500} rounds=${3:-5} kind=${4:-noise}
version=$(sed -n 's/^project(Corvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip=$root/build/windows/Corvane-$version-windows-x64.zip
[ -f "$zip" ] || { echo "windows-ratio: $zip is missing (make windows)" >&2; exit 1; }

work=$root/build/windows-bench
rm -rf "$work"
mkdir -p "$work"
7za x -bd -bso0 "-o$work" "$zip"
app=$work/Corvane
prefix=plugin_770000001
folder=$app/plugin/$prefix
python3 "$here/makelibrary.py" --kind "$kind" "$folder" "$groups" "$images" >/dev/null

export WINEPREFIX=$work/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
winpath() { printf 'Z:%s' "${1//\//\\}"; }
archive="$app/output/windows ratio.zip"
alone=$work/7za-alone.zip

nanoseconds() { date +%s%N; }
# Until corvane-cli.exe prints the archive's path, its last act: under Wine
# the process sometimes hangs in its exit afterwards, which is then ended.
whole() {
    rm -f "$archive" "$work/whole.out"
    local start end pid
    start=$(nanoseconds)
    wine "$app/corvane-cli.exe" --prefix "$prefix" --name "Windows Ratio" --description "Benchmark" \
        --author "Bench" >"$work/whole.out" 2>/dev/null &
    pid=$!
    until [ -s "$work/whole.out" ] || ! kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
    end=$(nanoseconds)
    for _ in $(seq 1 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $((end - start))
}
archiver_alone() {
    rm -f "$alone"
    local start; start=$(nanoseconds)
    wine "$app/7za.exe" a -tzip "$(winpath "$alone")" "$(winpath "$folder")\\" >/dev/null 2>&1
    echo $(($(nanoseconds) - start))
}

whole >/dev/null # fills the page cache and writes the generated files
[ -f "$archive" ] || { echo "windows-ratio: corvane-cli.exe wrote no $archive" >&2; exit 1; }
results=()
for ((round = 0; round < rounds; round++)); do
    if ((round % 2 == 0)); then w=$(whole); a=$(archiver_alone); else a=$(archiver_alone); w=$(whole); fi
    results+=("$w $a")
done
bytes=$(du -sb --exclude='*.php' --exclude='*.js' --exclude='*.css' "$folder" | cut -f1)
printf '%s\n' "${results[@]}" | awk -v groups="$groups" -v images="$images" -v bytes="$bytes" '
    { w[NR] = $1 / 1e9; a[NR] = $2 / 1e9; r[NR] = $1 / $2 }
    function median(v, n,    s, i, j, t) {
        for (i = 1; i <= n; i++) s[i] = v[i]
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t }
        return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
    }
    END {
        min = max = r[1]
        for (i = 2; i <= NR; i++) { if (r[i] < min) min = r[i]; if (r[i] > max) max = r[i] }
        print "| library | images | MB | corvane-cli.exe (s) | 7za.exe alone (s) | ratio (range) |"
        print "|---|---:|---:|---:|---:|---|"
        printf "| %d × %d | %d | %.1f | %.2f | %.2f | %.2f (%.2f–%.2f) |\n", groups, images, groups * images,
            bytes / 1e6, median(w, NR), median(a, NR), median(r, NR), min, max
    }'
