#!/usr/bin/env bash
# Publishes build/dist (as `cmake --workflow --preset release` wrote it) as
# the files of the forge's release for a version tag, with that version's
# section of CHANGELOG.md as its notes. Needs the forge's command, gh, and
# a token in GH_TOKEN; the release workflow runs it.
#   scripts/publish-release.sh v1.2.3
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

[[ $# -eq 1 && "$1" =~ ^v[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "usage: scripts/publish-release.sh vMAJOR.MINOR.PATCH"
tag=$1
version=${tag#v}
dist=build/dist
need gh sha256sum

[[ -f "$dist/gildmere-$version.tar.gz" ]] || fail "$dist holds no downloads of version $version"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS in $dist does not verify"

# The notes: what CHANGELOG.md says under "## <version>", up to the next heading of that level.
notes=$(mktemp)
trap 'rm -f "$notes"' EXIT
awk -v heading="## $version" '
    index($0, "## ") == 1 { inside = ($0 == heading || index($0, heading " ") == 1); next }
    inside' CHANGELOG.md >"$notes"
grep -q '[^[:space:]]' "$notes" || fail "CHANGELOG.md has no section \"## $version\""
cat >>"$notes" <<NOTES

Check a download with \`sha256sum -c SHA256SUMS --ignore-missing\` in its folder; every file here is rebuilt bit for bit from the tag $tag by \`cmake --workflow --preset release\`.
NOTES

gh release create "$tag" --verify-tag --title "Gildmere $version" --notes-file "$notes" "$dist"/*
passed
