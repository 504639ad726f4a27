# bash completion for gildmere-roll                        -*- shell-script -*-

_gildmere_roll()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        --seed)
            # A number, or a seed from the system.
            mapfile -t COMPREPLY < <(compgen -W random -- "$cur")
            return
            ;;
        --pay-in)
            # Coin kinds joined by commas, or the fewest coins.
            mapfile -t COMPREPLY < <(compgen -W "fewest copper silver gold platinum" -- "$cur")
            return
            ;;
        --count | --split)
            # A number: nothing to offer.
            return
            ;;
    esac

    local word options=() modes=(--json --markdown --csv --html --foundry --stats --trace) seen_mode='' seen_stats=''
    for word in "${words[@]:1:cword-1}"; do
        case $word in
            --) return ;; # only treasure types from here on
            -h | --help | --version | --types) return ;;
            --stats) seen_mode=1 seen_stats=1 ;;
            --json | --markdown | --csv | --html | --foundry | --trace) seen_mode=1 ;;
        esac
    done

    if [[ $cur == -* ]]; then
        for word in --seed --count --split --pay-in "${modes[@]}" --by-type --types --help --version; do
            # Each option once, and one output mode at most.
            [[ " ${words[*]:1:cword-1} " == *" $word "* ]] && continue
            [[ -n $seen_mode && " ${modes[*]} " == *" $word "* ]] && continue
            # --by-type only with --stats; --types only on its own.
            [[ $word == --by-type && -n $seen_mode && -z $seen_stats ]] && continue
            [[ $word == --types && $cword -gt 1 ]] && continue
            [[ $word == --split && -n $seen_stats ]] && continue
            options+=("$word")
        done
        mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
    elif [[ -z $cur ]]; then
        # The treasure types, one letter a roll; a run of them rolls each.
        COMPREPLY=({A..Z})
    fi
} &&
    complete -F _gildmere_roll gildmere-roll

# ex: filetype=sh
