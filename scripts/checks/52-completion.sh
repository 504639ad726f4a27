#!/usr/bin/env bash
# Installs gildmere-roll (release, in build/rel2-install) into a staging
# directory and asks bash, zsh and fish, each finding the completion where
# the install put it, how they complete a few command lines: options by
# their first letters, one output mode at most, nothing after a value-taking
# option but --seed's word random, --by-type only with --stats, --types on
# its own, the treasure types where the types go.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

build=build/rel2-install
need bash zsh fish
[[ -f /usr/share/bash-completion/bash_completion ]] ||
    fail "bash-completion is missing; run scripts/install-deps.sh --test"

stage=$(mktemp -d /tmp/gildmere-completion.XXXXXX)
trap 'rm -rf "$stage"' EXIT

cmake --preset release -B "$build" -DGILDMERE_BUILD_UI=OFF -DGILDMERE_BUILD_TESTS=OFF \
    -DGILDMERE_BUILD_BENCH=OFF >/dev/null || fail "configure of $build"
cmake --build "$build" -j2 || fail "build of gildmere-roll"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install into $stage"
share=$stage/usr/share
# The shells keep their settings and history here, not in the user's home.
mkdir -p "$stage/home"
export HOME=$stage/home XDG_CONFIG_HOME=$stage/home/.config XDG_DATA_HOME=$stage/home/.local/share
programs=$(find "$stage/usr" -name gildmere-roll -type f -perm -u+x -printf '%h\n' | head -n 1)
[[ -n "$programs" ]] || fail "cmake --install put no gildmere-roll into $stage"

# What bash offers for the command line "$@", the last word the one being
# completed; one offer a line, sorted.
bash_offers() {
    XDG_DATA_DIRS=$share bash -c '
        source /usr/share/bash-completion/bash_completion
        __load_completion gildmere-roll || exit 3
        completion=$(complete -p gildmere-roll)
        [[ $completion == *" -F "* ]] || exit 4
        function=${completion#* -F }
        function=${function%% *}
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        "$function" gildmere-roll "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' bash "$@" | sort | tr '\n' ' '
}
# What fish offers for the command line "$1"; fish loads a command's
# completion once the command is on the PATH.
fish_offers() {
    # shellcheck disable=SC2016 # fish expands $argv itself
    PATH=$programs:$PATH XDG_DATA_DIRS=$share fish -c 'complete -C"$argv[1]"' "$1" |
        cut -f1 | sort | tr '\n' ' '
}
letters="A B C D E F G H I J K L M N O P Q R S T U V W X Y Z "

expect() { # shell, command line, what it offers, what it should offer
    [[ "$3" == "$4" ]] || fail "$1 completes '$2' with '$3', not '$4'"
}
expect bash "gildmere-roll --s" "$(bash_offers gildmere-roll --s)" "--seed --split --stats "
expect bash "gildmere-roll -" "$(bash_offers gildmere-roll -)" \
    "--by-type --count --csv --foundry --help --html --json --markdown --pay-in --seed --split --stats --trace --types --version "
expect bash "gildmere-roll --json --" "$(bash_offers gildmere-roll --json --)" \
    "--count --help --pay-in --seed --split --version "
expect bash "gildmere-roll --seed 7 --" "$(bash_offers gildmere-roll --seed 7 --)" \
    "--by-type --count --csv --foundry --help --html --json --markdown --pay-in --split --stats --trace --version "
expect bash "gildmere-roll --stats --" "$(bash_offers gildmere-roll --stats --)" \
    "--by-type --count --help --pay-in --seed --version "
expect bash "gildmere-roll --seed " "$(bash_offers gildmere-roll --seed '')" "random "
expect bash "gildmere-roll --pay-in " "$(bash_offers gildmere-roll --pay-in '')" "copper fewest gold platinum silver "
expect bash "gildmere-roll --types " "$(bash_offers gildmere-roll --types '')" " "
expect bash "gildmere-roll --count " "$(bash_offers gildmere-roll --count '')" " "
expect bash "gildmere-roll --help " "$(bash_offers gildmere-roll --help '')" " "
expect bash "gildmere-roll " "$(bash_offers gildmere-roll '')" "$letters"
echo "   bash"

expect fish "gildmere-roll --s" "$(fish_offers 'gildmere-roll --s')" "--seed --split --stats "
expect fish "gildmere-roll --json --" "$(fish_offers 'gildmere-roll --json --')" \
    "--count --help --pay-in --seed --split --version "
expect fish "gildmere-roll --stats --" "$(fish_offers 'gildmere-roll --stats --')" \
    "--by-type --count --help --pay-in --seed --version "
expect fish "gildmere-roll --seed " "$(fish_offers 'gildmere-roll --seed ')" "random "
expect fish "gildmere-roll -" "$(fish_offers 'gildmere-roll -')" \
    "--by-type --count --csv --foundry --help --html --json --markdown --pay-in --seed --split --stats --trace --types --version -h "
expect fish "gildmere-roll " "$(fish_offers 'gildmere-roll ')" "$letters"
echo "   fish"

# zsh completes only in its line editor: a pseudo-terminal gets the line and
# a tab, and the list it draws is read back.
# shellcheck disable=SC2016 # zsh expands the script's variables itself
zsh_listing=$(timeout 40 zsh -f -c '
    zmodload zsh/zpty
    zpty z zsh -f -i
    zpty -w z "PATH=$2:\$PATH; fpath=($1 \$fpath); autoload -U compinit; compinit -u -D; PS1=\"> \""
    zpty -n -w z "gildmere-roll --s"$'"'"'\t\t'"'"'
    out=
    # Until the list is drawn (a busy machine is slow to start zsh), or 20 s.
    for i in {1..200}; do
        sleep 0.1
        while zpty -rt z chunk; do out+=$chunk; done
        if [[ $out == *"-- print only a summary"* ]]; then
            sleep 0.5
            while zpty -rt z chunk; do out+=$chunk; done
            break
        fi
    done
    zpty -d z
    print -r -- "$out"' zsh "$share/zsh/vendor-completions" "$programs" | tr -d '\r') ||
    fail "zsh did not answer within 40 seconds"
if ! grep -q -- '--seed *-- start the random state' <<<"$zsh_listing" ||
    ! grep -q -- '--stats *-- print only a summary' <<<"$zsh_listing" ||
    grep -q -- '--json *--' <<<"$zsh_listing"; then
    fail "zsh completes 'gildmere-roll --s' otherwise than with --seed and --stats: $(tail -c 600 <<<"$zsh_listing" | cat -v)"
fi
echo "   zsh"
passed
