# shellcheck shell=bash
# What every check script (scripts/checks/*.sh) and scripts/dist.sh begins
# with. Sourced, it moves to the project's top folder, names the script for
# its messages (20-sanitizers, ...) and starts its clock:
#   fail MESSAGE...   says "NAME: FAILED: MESSAGE" on stderr and exits 1
#   need TOOL...      fails unless every TOOL is on the PATH
#   passed            says "NAME: passed in N s"
# A check that starts an X server with xvfb-run gives it a display number of
# its own (-n, its number): one the check before it used may still be
# closing, its socket taken, when the next server starts.
cd "$(dirname "${BASH_SOURCE[0]}")/../.." || exit 1

check_name=$(basename "$0" .sh)
check_started=$SECONDS

fail() {
    echo "$check_name: FAILED: $*" >&2
    exit 1
}

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh --test"
    done
}

passed() {
    echo "$check_name: passed in $((SECONDS - check_started)) s"
}
