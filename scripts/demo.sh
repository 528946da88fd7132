#!/usr/bin/env bash
# Builds a plugin from the sample images with corvane-cli and prints the ZIP's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/build/Corvane/corvane-cli" \
    --images "$root/samples" \
    --name "Corvane Sample Images" \
    --description "Buttons, arrows and badges for your posts." \
    --author "Corvane" \
    --uri "https://example.org/corvane-sample" \
    --author-url "https://example.org/"
