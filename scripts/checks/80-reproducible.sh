#!/usr/bin/env bash
# Builds the release (cmake --workflow --preset release) twice, each from a
# clone of HEAD of its own: in folders of different names and depths, with
# umask 022 and 077, in the time zones UTC and UTC+5:45, with the locales
# C.UTF-8 and C, minutes apart. Every download in build/dist must come out
# the same bytes (cmp), SHA256SUMS must verify, and the folder must hold
# exactly the release's downloads. Then the source archive, unpacked where no
# git repository is, must build the same SHA256SUMS again. Where a file differs, diffoscope (if
# installed) shows how. Uncommitted changes are in neither clone.
# GILDMERE_REPRO_KEEP=1 keeps the clones (their folders are printed).
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
need git cmp sha256sum cmake

version=$(sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' CMakeLists.txt | head -n 1)
[[ -n "$version" ]] || fail "no project version found in CMakeLists.txt"
[[ -z "$(git status --porcelain --untracked-files=no)" ]] ||
    echo "   note: uncommitted changes are not built; the clones are of HEAD ($(git rev-parse --short HEAD))"

head=$(git rev-parse HEAD)
work=$(mktemp -d /tmp/gildmere-repro.XXXXXX)
chmod 755 "$work"
if [[ "${GILDMERE_REPRO_KEEP:-}" == 1 ]]; then
    echo "   the clones stay in $work"
else
    trap 'rm -rf "$work"' EXIT
fi

# build NAME FOLDER UMASK TZ LOCALE: clones the repository into FOLDER and
# builds the release there of the commit that was HEAD when the check
# started, as a user with that umask, time zone and locale would.
build() {
    local name=$1 folder=$2 mask=$3 zone=$4 locale=$5 seconds=$SECONDS
    (
        umask "$mask"
        export TZ=$zone LC_ALL=$locale
        git clone -q --no-local --no-checkout . "$folder" &&
            cd "$folder" &&
            git checkout -q --detach "$head" &&
            cmake --workflow --preset release
    ) >"$work/$name.log" 2>&1 || {
        tail -40 "$work/$name.log" >&2
        fail "the release build in $folder failed (log: $work/$name.log)"
    }
    echo "   $name: built in $((SECONDS - seconds)) s in $folder (umask $mask, TZ=$zone, LC_ALL=$locale)"
}
first=$work/one/gildmere
second=$work/second-build/a-much-longer-folder-name/gildmere-copy
echo "-- Two release builds from two clones"
build one "$first" 022 UTC0 C.UTF-8
build two "$second" 077 XST-5:45 C

echo "-- Their downloads"
expected="SHA256SUMS
gildmere-$version-site.tar.gz
gildmere-$version-win64-setup.exe
gildmere-$version-win64.zip
gildmere-$version.tar.gz
gildmere_${version}_amd64.deb"
for folder in "$first" "$second"; do
    got=$(cd "$folder/build/dist" && LC_ALL=C ls -A)
    [[ "$got" == "$expected" ]] || fail "$folder/build/dist holds $(tr '\n' ' ' <<<"$got"), not $(tr '\n' ' ' <<<"$expected")"
    (cd "$folder/build/dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not verify in $folder/build/dist"
done
differ=()
while read -r name; do
    if cmp -s "$first/build/dist/$name" "$second/build/dist/$name"; then
        echo "   same: $name ($(stat -c %s "$first/build/dist/$name") bytes)"
    else
        echo "   DIFFERENT: $name" >&2
        differ+=("$name")
    fi
done <<<"$expected"
if [[ ${#differ[@]} -gt 0 ]]; then
    if command -v diffoscope >/dev/null; then
        for name in "${differ[@]}"; do
            diffoscope --text - "$first/build/dist/$name" "$second/build/dist/$name" | head -n 150 >&2 || true
        done
    fi
    fail "the two builds differ in ${differ[*]}"
fi

echo "-- The release again, from its source archive alone"
unpacked=$work/from-archive
mkdir -p "$unpacked"
tar -xzf "$first/build/dist/gildmere-$version.tar.gz" -C "$unpacked"
[[ "$(sed -n 's/^commit //p' "$unpacked/gildmere-$version/release-stamp")" == "$head" ]] ||
    fail "the source archive's release-stamp does not name commit $head"
seconds=$SECONDS
(
    cd "$unpacked/gildmere-$version" &&
        GIT_CEILING_DIRECTORIES=$unpacked cmake --workflow --preset release
) >"$work/archive.log" 2>&1 || {
    tail -40 "$work/archive.log" >&2
    fail "the release build from the unpacked source archive failed (log: $work/archive.log)"
}
echo "   archive: built in $((SECONDS - seconds)) s in $unpacked/gildmere-$version"
cmp "$first/build/dist/SHA256SUMS" "$unpacked/gildmere-$version/build/dist/SHA256SUMS" || {
    diff "$first/build/dist/SHA256SUMS" "$unpacked/gildmere-$version/build/dist/SHA256SUMS" >&2 || true
    fail "the release built from the source archive is not the release built from the clone"
}
echo "   same: SHA256SUMS"

echo "-- What the downloads hold"
dist=$first/build/dist
tar -xzOf "$dist/gildmere-$version.tar.gz" "gildmere-$version/CMakeLists.txt" | grep -q "VERSION $version\$" ||
    fail "the source archive's CMakeLists.txt is not version $version"
listing=$(tar -tzf "$dist/gildmere-$version-site.tar.gz")
for file in index.html gildmere.wasm sw.js; do
    grep -qx "gildmere-$version-site/$file" <<<"$listing" || fail "the site archive lacks $file"
done
[[ "$(dpkg-deb -f "$dist/gildmere_${version}_amd64.deb" Version)" == "$version" ]] ||
    fail "the .deb is not version $version"
passed
