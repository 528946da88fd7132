#!/usr/bin/env bash
# Runs every benchmark and writes the figures into bench/RESULTS.md: first
# bench/run.py (generation, archiving, the window; the arguments go to it, see
# bench/run.py --help), then bench/browser.js (the plugin in WordPress; its
# arguments come from CORVANE_BENCH_BROWSER_ARGS, and CORVANE_BENCH_BROWSER=0
# leaves it out).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/run.py" --build "$here/../build-bench" "$@"
if [ "${CORVANE_BENCH_BROWSER:-1}" != 0 ]; then
    # shellcheck disable=SC2086 # the arguments are split on purpose
    node "$here/browser.js" --build "$here/../build-bench" ${CORVANE_BENCH_BROWSER_ARGS:-}
fi
