#!/usr/bin/env bash
# Checks that the source folders depend on each other one way only:
#
#   board (0) < notation (1) < eval (2) < search (3) < driver, game (4) < ui (5)
#
# A file under src/<folder>/ may include headers of its own folder and of the
# folders on lower levels; folders on one level do not include each other.
# Includes in quotes and in angle brackets are both checked: a header in angle
# brackets is ours when its path starts with one of the folders above (or io).
# The evaluation sits just below the search, which scores its leaves with it
# and owns the one Evaluation2; the evaluation knows nothing of the search.
# game is the game a player plays in the window, without Qt: the window (ui)
# builds on it, the driver knows nothing of it.
# io is the console reader, a base utility beside the engine: it includes
# nothing of the engine and only driver and ui include it.
#
# The one exception is the process entry point in driver, which opens the
# window through ui/Launch.h: something has to start both front ends.
#
# Prints file:line for every include that breaks the order and exits 1 if
# there is one. Usage: scripts/check-layers.sh [source root, default src]
set -euo pipefail

if (($# == 0)); then
    cd "$(dirname "$0")/.."
    root=src
else
    root=${1%/}
fi

declare -A level=([board]=0 [notation]=1 [eval]=2 [search]=3 [driver]=4 [game]=4 [ui]=5)

allowed() {  # folder included-folder file included-path
    local from=$1 to=$2 file=$3 path=$4
    [[ $from == "$to" ]] && return 0
    if [[ $from == driver && $path == ui/Launch.h ]]; then
        case ${file##*/} in main.cpp | Entry.cpp) return 0 ;; esac
    fi
    if [[ $to == io ]]; then
        [[ $from == driver || $from == ui ]]
        return
    fi
    [[ -n ${level[$to]+set} ]] || return 0  # not a folder of ours
    [[ $from != io ]] && ((level[$to] < level[$from]))
}

# The path of an include line, in quotes or in angle brackets.
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*("([^"]*)"|<([^>]*)>)'

status=0
while IFS= read -r -d '' file; do
    rel=${file#"$root"/}
    from=${rel%%/*}
    if [[ $from != io && -z ${level[$from]+set} ]]; then
        echo "$file: folder $from has no place in the layer order (scripts/check-layers.sh)"
        status=1
        continue
    fi
    while IFS=: read -r line text; do
        [[ $text =~ $include_re ]] || continue
        path=${BASH_REMATCH[2]}${BASH_REMATCH[3]}
        [[ $path == */* ]] || continue
        if ! allowed "$from" "${path%%/*}" "$file" "$path"; then
            echo "$file:$line: $from includes $path"
            status=1
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" || true)
done < <(find "$root" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

exit $status
