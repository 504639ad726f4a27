#!/usr/bin/env bash
# Every C++ file of the project as .clang-format lays it out: clang-format-14
# changes nothing. A file it would change is named with the first of its
# differences; `clang-format-14 -i FILE` mends it.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

need clang-format-14 git
mapfile -t files < <(git ls-files '*.cpp' '*.h')
[[ ${#files[@]} -gt 0 ]] || fail "no C++ files found"
if ! clang-format-14 --dry-run --Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/format-$$.log"; then
    grep -m 20 'error:' "${TMPDIR:-/tmp}/format-$$.log" >&2 || true
    rm -f "${TMPDIR:-/tmp}/format-$$.log"
    fail "files not laid out as .clang-format says (above); run clang-format-14 -i on them"
fi
rm -f "${TMPDIR:-/tmp}/format-$$.log"
echo "   ${#files[@]} files"
passed
