# fish completion for gildmere-roll

complete -c gildmere-roll -f
complete -c gildmere-roll -s h -l help -d 'Print a short help and exit'
complete -c gildmere-roll -l version -d 'Print the version and exit'
complete -c gildmere-roll -l types -n __fish_is_first_arg -d 'List what each treasure type holds'
complete -c gildmere-roll -l seed -x -a random -d 'Start the random state at N (0 to 4294967295) or at random'
complete -c gildmere-roll -l count -x -d 'Roll the whole sequence of types N times'
complete -c gildmere-roll -l split -x -n 'not __fish_seen_argument -l stats' -d 'Share each hoard out among N (2 to 12)'
complete -c gildmere-roll -l pay-in -x -a 'fewest copper silver gold platinum' -d 'Pay the coins in these kinds (joined by commas) or the fewest'
# One output mode at most.
complete -c gildmere-roll -l json -n 'not __fish_seen_argument -l json -l markdown -l csv -l html -l foundry -l stats -l trace' -d 'Print one JSON object per roll'
complete -c gildmere-roll -l markdown -n 'not __fish_seen_argument -l json -l markdown -l csv -l html -l foundry -l stats -l trace' -d 'Print each roll as Markdown, for notes'
complete -c gildmere-roll -l csv -n 'not __fish_seen_argument -l json -l markdown -l csv -l html -l foundry -l stats -l trace' -d 'Print one CSV row per item, for a spreadsheet'
complete -c gildmere-roll -l html -n 'not __fish_seen_argument -l json -l markdown -l csv -l html -l foundry -l stats -l trace' -d 'Print the rolls as one HTML document'
complete -c gildmere-roll -l foundry -n 'not __fish_seen_argument -l json -l markdown -l csv -l html -l foundry -l stats -l trace' -d 'Print the rolls as one Foundry VTT journal entry'
complete -c gildmere-roll -l stats -n 'not __fish_seen_argument -l json -l markdown -l csv -l html -l foundry -l stats -l trace' -d 'Print only a summary over all rolls'
complete -c gildmere-roll -l trace -n 'not __fish_seen_argument -l json -l markdown -l csv -l html -l foundry -l stats -l trace' -d 'Print every chance test and die of each roll'
complete -c gildmere-roll -l by-type -n 'not __fish_seen_argument -l json -l markdown -l csv -l html -l foundry -l trace' -d 'With --stats: one summary per type'
complete -c gildmere-roll -n 'not __fish_seen_argument -l types; and not string match -q -- "-*" (commandline -ct)' \
    -a 'A B C D E F G H I J K L M N O P Q R S T U V W X Y Z' -d 'Treasure type'
