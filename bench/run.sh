#!/usr/bin/env bash
# Runs every benchmark and writes the figures into bench/RESULTS.md: first
# bench/run.py (generation, archiving, the window; the arguments go to it, see
# bench/run.py --help), then bench/browser.js (the plugin in WordPress; its
# arguments come from CORVANE_BENCH_BROWSER_ARGS, and CORVANE_BENCH_BROWSER=0
# leaves it out). --quick runs both on small libraries and one site, into
# bench/work/, to check the harness itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quick=false
for arg in "$@"; do
    [ "$arg" = --quick ] && quick=true
done
python3 "$here/run.py" --build "$here/../build-bench" "$@"
if [ "${CORVANE_BENCH_BROWSER:-1}" != 0 ]; then
    if $quick; then
        browser_args=(--sites 6.5 --libraries 10x10 --rounds 1
                      --results "$here/work/quick-browser-results.md")
    else
        # shellcheck disable=SC2206 # the arguments are split on purpose
        browser_args=(${CORVANE_BENCH_BROWSER_ARGS:-})
    fi
    node "$here/browser.js" --build "$here/../build-bench" "${browser_args[@]}"
fi
