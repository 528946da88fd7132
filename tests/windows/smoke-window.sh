#!/usr/bin/env bash
# corvane.exe from the portable ZIP opens its window under Wine on the X
# display: the window, titled "Corvane", is found and photographed.
#   smoke-window.sh WINE_RUN PORTABLE_ZIP WORK SCREENSHOT
set -euo pipefail
wine_run=$1 zip=$2 work=$3 screenshot=$4
fail() { echo "smoke-window: $*" >&2; exit 1; }
[ -f "$zip" ] || fail "$zip is missing (make windows)"
[ -n "${DISPLAY:-}" ] || fail "no X display (make test-windows runs the tests under xvfb-run)"

rm -rf "$work"
mkdir -p "$work"
7za x -bd -bso0 "-o$work" "$zip"
CORVANE_WINE_BARE=1 "$wine_run" "$work/Corvane/corvane.exe" >"$work/corvane.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

window=
# The first start makes the Wine prefix, which takes a while on a busy machine.
for _ in $(seq 1 240); do
    # A window that goes away while the tree is read makes xwininfo fail.
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Corvane": \(/ { print $1; exit }' || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/corvane.log" >&2; fail "corvane.exe ended without a window"; }
    sleep 0.5
done
[ -n "$window" ] || { cat "$work/corvane.log" >&2; fail "no window titled Corvane within 120 s"; }
sleep 2 # let it draw
read -r width height < <(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
[ "$width" -ge 300 ] && [ "$height" -ge 300 ] || fail "the window is only ${width}x${height}"
mkdir -p "$(dirname "$screenshot")"
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot"
echo "smoke-window: a ${width}x${height} window; screenshot $screenshot"
