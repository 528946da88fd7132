#!/usr/bin/env bash
# Fails when clang-format would change a C++ file of src/, tests/ or bench/,
# naming each place; `make format` rewrites them.
set -euo pipefail
cd "$1"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang-format is not installed: scripts/install-deps.sh check installs it" >&2
    exit 1
fi
find src tests bench -name node_modules -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
