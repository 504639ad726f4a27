#!/usr/bin/env bash
# Builds every download of a release into one folder, the same bytes from any
# clone of the same commit: the source archive, the Debian package, the
# Windows installer and portable zip, the site, and SHA256SUMS over them.
# `cmake --workflow --preset release` runs it as
#   scripts/dist.sh VERSION WORK DIST
# with the version from project(), a folder for the builds and the folder
# the downloads go to (build/dist). The sources are those of the commit
# checked out (HEAD), never uncommitted changes, for the source archive;
# the builds are made from the work tree, so build from a clean one.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

[[ $# -eq 3 ]] || fail "usage: scripts/dist.sh VERSION WORK DIST"
version=$1
work=$2
dist=$3
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "'$version' is no version of the form 1.2.3"
need git gzip tar sha256sum

git rev-parse --verify -q HEAD >/dev/null || fail "the sources are not a git clone with a commit"
# A version tag on this commit must name the version being built.
while read -r tag; do
    [[ -z "$tag" || "$tag" == "v$version" ]] ||
        fail "this commit is tagged $tag, but CMakeLists.txt's project() says version $version"
done < <(git tag --points-at HEAD 'v*')
if [[ -n "$(git status --porcelain --untracked-files=no)" ]]; then
    echo "dist: warning: the work tree has uncommitted changes; the downloads are not those of HEAD" >&2
fi

# Every stamped time is the commit's.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct HEAD)}
export SOURCE_DATE_EPOCH
base=gildmere-$version

rm -rf "$dist"
mkdir -p "$dist" "$work"
dist=$(cd "$dist" && pwd)

echo "-- The source archive"
# git archive stamps the commit's time; tar.umask fixes the modes whatever
# the user's settings are, and gzip -n leaves out the name and time.
git -c tar.umask=0022 archive --format=tar --prefix="$base/" HEAD | gzip -9 -n >"$dist/$base.tar.gz"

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
# One folder, files in name order, owned by root, stamped with the
# commit's time, modes without the umask's say.
tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --mode=u+rw,go+r,go-w,a+X --format=gnu --transform="s|^site|$base-site|" \
    -C "$work/web" -cf - site | gzip -9 -n >"$dist/$base-site.tar.gz"

echo "-- SHA256SUMS"
(cd "$dist" && export LC_ALL=C && sha256sum -- * >SHA256SUMS.tmp && mv SHA256SUMS.tmp SHA256SUMS)
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not verify"
ls -l "$dist"
echo "dist: the downloads of version $version are in $dist"
passed
