#!/usr/bin/env bash
# Installs what is missing (through sudo when not root, and only then),
# builds Gildmere and runs every test and check.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test

cmake --preset release
cmake --build --preset release
ctest --preset release

# Further checks (sanitizers, fuzzing, memory, packages), each a script of its own.
for check in scripts/checks/*.sh; do
    [[ -e "$check" ]] || continue
    echo "== ${check##*/}"
    bash "$check"
done
echo "All tests and checks passed."
