#!/usr/bin/env bash
# Builds every download of a release into one folder, the same bytes from any
# clone of the same commit, or from the source archive of that commit
# unpacked: the source archive, the Debian package, the Windows installer and
# portable zip, the site, and SHA256SUMS over them.
# `cmake --workflow --preset release` runs it as
#   scripts/dist.sh VERSION WORK DIST
# with the version from project(), a folder for the builds and the folder
# the downloads go to (build/dist). In a clone the sources are those of the
# commit checked out (HEAD), never uncommitted changes, for the source
# archive; the builds are made from the work tree, so build from a clean one.
# The source archive carries a file, release-stamp, with the version, the
# commit and its time, from which an unpacked copy builds the same downloads.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

[[ $# -eq 3 ]] || fail "usage: scripts/dist.sh VERSION WORK DIST"
version=$1
work=$2
dist=$3
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "'$version' is no version of the form 1.2.3"
need gzip tar sha256sum
base=gildmere-$version
stamp=release-stamp

# "KEY VALUE" of the source archive's stamp.
stamped() {
    sed -n "s/^$1 //p" "$stamp"
}

if [[ -f "$stamp" ]]; then
    # An unpacked source archive.
    [[ "$(stamped version)" == "$version" ]] ||
        fail "$stamp says version $(stamped version), but CMakeLists.txt's project() says $version"
    commit=$(stamped commit)
    [[ "$commit" =~ ^[0-9a-f]{40}$ ]] || fail "$stamp names no commit"
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(stamped date)}
elif [[ "$(git rev-parse --show-toplevel 2>/dev/null)" == "$(pwd -P)" ]] &&
    git rev-parse --verify -q HEAD >/dev/null; then
    commit=$(git rev-parse HEAD)
    # A version tag on this commit must name the version being built.
    while read -r tag; do
        [[ -z "$tag" || "$tag" == "v$version" ]] ||
            fail "this commit is tagged $tag, but CMakeLists.txt's project() says version $version"
    done < <(git tag --points-at HEAD 'v*')
    if [[ -n "$(git status --porcelain --untracked-files=no)" ]]; then
        echo "dist: warning: the work tree has uncommitted changes; the downloads are not those of HEAD" >&2
    fi
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct HEAD)}
else
    fail "the sources are neither a git clone with a commit nor an unpacked source archive (with its $stamp)"
fi
# Every stamped time is the commit's.
[[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not a number of seconds"
export SOURCE_DATE_EPOCH

rm -rf "$dist"
mkdir -p "$dist" "$work"
dist=$(cd "$dist" && pwd)
work=$(cd "$work" && pwd)

# pack FOLDER NAME ARCHIVE: FOLDER as ARCHIVE (.tar.gz) under the top folder
# NAME: files in name order, owned by root, stamped with the commit's time,
# modes without the umask's say, and gzip without a name or time.
pack() {
    tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
        --mode=u+rw,go+r,go-w,a+X --format=gnu --transform="s|^$(basename "$1")|$2|" \
        -C "$(dirname "$1")" -cf - "$(basename "$1")" | gzip -9 -n >"$3"
}

echo "-- The source archive"
# The files of the commit and the stamp; from an unpacked archive, its files
# as they came, less the build folder.
sources=$work/sources/$base
rm -rf "$work/sources"
mkdir -p "$sources"
if [[ -f "$stamp" ]]; then
    tar --exclude=./build -cf - . | tar -xf - -C "$sources"
else
    git archive --format=tar HEAD | tar -xf - -C "$sources"
    printf 'version %s\ncommit %s\ndate %s\n' "$version" "$commit" "$SOURCE_DATE_EPOCH" >"$sources/$stamp"
fi
pack "$sources" "$base" "$dist/$base.tar.gz"

echo "-- The Debian package ($work/linux)"
cmake --preset release -B "$work/linux" -DGILDMERE_BUILD_TESTS=OFF -DGILDMERE_BUILD_BENCH=OFF >/dev/null
cmake --build "$work/linux"
rm -f "$work/linux"/gildmere_*.deb
# cpack gives the folders it makes, and the package's own members
# (control.tar.gz, data.tar.gz), the umask's modes: dpkg-buildpackage sets
# this umask for the same reason.
(cd "$work/linux" && umask 022 && cpack -G DEB >cpack.log 2>&1) || { cat "$work/linux/cpack.log" >&2; fail "cpack -G DEB"; }
cp "$work/linux/gildmere_${version}"_*.deb "$dist/"

echo "-- The Windows installer and zip ($work/windows)"
cmake --preset windows -B "$work/windows" -DGILDMERE_BUILD_WINDOWS_CHECKS=OFF >/dev/null
cmake --build "$work/windows"
cp "$work/windows/$base-win64-setup.exe" "$work/windows/$base-win64.zip" "$dist/"

echo "-- The site ($work/web)"
# Debian's emcc finds its own Node.js modules only here.
NODE_PATH=/usr/share/nodejs cmake --preset web -B "$work/web" >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build "$work/web" --target gildmere-site
pack "$work/web/site" "$base-site" "$dist/$base-site.tar.gz"

echo "-- SHA256SUMS"
(cd "$dist" && export LC_ALL=C && sha256sum -- * >SHA256SUMS.tmp && mv SHA256SUMS.tmp SHA256SUMS)
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not verify"
ls -l "$dist"
echo "dist: the downloads of version $version are in $dist"
passed
