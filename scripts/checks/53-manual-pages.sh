#!/usr/bin/env bash
# Lints the manual pages (packaging/*.6) with mandoc and with man-db's groff,
# and renders them with both at widths from 40 to 120 columns: no word and no
# command name may be hyphenated, and a command name is never broken at its
# own hyphen either.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

need mandoc man python3

work=$(mktemp -d /tmp/gildmere-man-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' CMakeLists.txt | head -n 1)
[[ -n "$version" ]] || fail "no project version found in CMakeLists.txt"

pages=(packaging/*.[1-8])
[[ -f "${pages[0]}" ]] || fail "no manual pages in packaging/"
for source in "${pages[@]}"; do
    page=$work/${source##*/}
    # As the build fills them in.
    sed "s/@PROJECT_VERSION@/$version/g" "$source" >"$page"
    lint=$(mandoc -Tlint -W all "$page" 2>&1) || true
    [[ -z "$lint" ]] || fail "mandoc -Tlint on $source: $lint"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$page" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "man --warnings on $source: $warnings"

    python3 - "$page" "$source" <<'PY' || fail "$source is hyphenated when rendered (above)"
import os, re, subprocess, sys

page, source = sys.argv[1:]


def render(tool, width):
    if tool == "man":
        env = dict(os.environ, MANWIDTH=str(width), LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
        command = ["man", "-l", page]
    else:
        env = dict(os.environ, LC_ALL="C.UTF-8")
        command = ["mandoc", "-Tutf8", "-O", f"width={width}", page]
    text = subprocess.run(command, env=env, capture_output=True, text=True, check=True).stdout
    return re.sub(".\b", "", text)  # overstrike: bold and underline


# The words that hold a hyphen of their own, as a very wide rendering shows.
own = set(re.findall(r"[\w\u2010-]+-[\w\u2010-]+", render("mandoc", 1000)))
faults = set()
for tool in ("man", "mandoc"):
    for width in range(40, 121, 4):
        lines = render(tool, width).splitlines()
        for line, following in zip(lines, lines[1:]):
            broken = re.search(r"([\w\u2010-]*\w)[-\u2010]$", line)
            if not broken or not following.split():
                continue
            head = broken.group(1)
            tail = re.match(r"[\w-]*", following.split()[0]).group(0)
            if f"{head}-{tail}" not in own:
                faults.add(f"{tool} at {width} columns: {head}-|{tail}")
            elif head.startswith("gildmere"):
                faults.add(f"{tool} at {width} columns breaks the name {head}-|{tail}")
for fault in sorted(faults):
    print(f"{source}: {fault}", file=sys.stderr)
sys.exit(1 if faults else 0)
PY
    echo "   ${source##*/}"
done
passed
