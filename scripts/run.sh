#!/usr/bin/env bash
# Installs what is missing (through sudo when not root, and only then),
# builds Gildmere and starts it. Run it as yourself: the build and the window
# belong to you.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release
if [[ -x build/release/ui/gildmere ]]; then
    exec build/release/ui/gildmere "$@"
fi
# Without the window, show the batch roller on the first hoard of type A.
exec build/release/cli/gildmere-roll A
