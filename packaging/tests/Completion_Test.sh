#!/usr/bin/env bash
# plexor's bash completion as bash runs it: the completions of a few
# partial lines, with a copy of plexor whose data folder holds two
# configurations.
#   Completion_Test.sh PLEXOR COMPLETION_SCRIPT
set -euo pipefail
plexor=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# plexor keeps its data beside itself in a folder it can write: a copy in
# the work folder finds the configurations there.
cp "$plexor" "$work/plexor"
mkdir -p "$work/PROJECTS/line1" "$work/PROJECTS/line2" "$work/PROJECTS/other"
export PATH="$work:$PATH"

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$script"

# The candidates bash offers for a line typed up to its end, sorted, one
# a line; a line ending in a blank completes a new, empty word.
Completions() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<< "$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _plexor
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

failed=0
Expect() {   # line, expected candidates joined by blanks
    local got
    got=$(cd "$work" && Completions "$1")
    if [ "$got" != "$2" ]; then
        echo "FAIL '$1': expected '$2', got '$got'"
        failed=1
    fi
}

Expect "plexor up" "update"
Expect "plexor d" "decode diff"
Expect "plexor config s" "set show"
Expect "plexor update --if" "--if-different"
Expect "plexor update --port /dev/null --no-" "--no-read-back"
Expect "plexor image line" "line1 line2"
Expect "plexor update --port ttyUSB0 li" "line1 line2"
Expect "plexor diff oth" "other"
Expect "plexor config set line1 Port_0_Ba" "Port_0_Baud="
Expect "plexor config show --j" "--json"
Expect "plexor verify --tar" "--targets"
# A value that is typed (an address) has no candidates; a file name is
# the shell's own: the work folder's plexor copy.
Expect "plexor read --ip " ""
Expect "plexor update --targets ple" "plexor"
Expect "plexor nosuchcommand --" ""
[ "$failed" = 0 ] && echo "completion: OK"
exit "$failed"
