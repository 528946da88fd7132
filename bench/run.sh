#!/usr/bin/env bash
# Runs every benchmark and writes the figures into bench/RESULTS.md; the
# arguments go to bench/run.py (see bench/run.py --help).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/run.py" --build "$here/../build-bench" "$@"
