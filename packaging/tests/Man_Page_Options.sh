#!/usr/bin/env bash
# Every option that a program's --help names must be in its man page; for
# a program with commands (a "Commands:" section in its --help), every
# option that each command's --help names as well.
#   Man_Page_Options.sh PROGRAM MAN_PAGE
# The programs are run without a display, as help2man runs them.
set -euo pipefail
program=$1
page=$2

Help_Of() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" --help; }

# The options a text names: a dash and a letter or digit after the start
# of a line, a blank or one of ,/([|= ("-p/--port", "[--help | --version]").
Options_In() {
    grep -oE '(^|[][ ,/(|=])--?[A-Za-z0-9][A-Za-z0-9-]*' | sed -E 's/^[^-]+//' | sort -u
}

# The man page as text: roff's escaped dashes plain, font changes gone.
page_text=$(sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/\\f\(..//g; s/\\[&,/]//g' "$page")

help_texts=$(Help_Of)
mapfile -t commands < <(awk '/^Commands:$/ { inside = 1; next }
                             inside && /^[^ ]/ { inside = 0 }
                             inside && /^  [a-z][a-z-]*( |$)/ { print $1 }' <<< "$help_texts")
for command in "${commands[@]}"; do
    help_texts+=$'\n'$(Help_Of "$command")
done

missing=()
while IFS= read -r option; do
    [ -n "$option" ] || continue
    # A whole word: "--if" is not found in "--if-different".
    grep -qE -- "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|\$)" <<< "$page_text" || missing+=("$option")
done < <(Options_In <<< "$help_texts")

name=$(basename "$program")
if [ ${#commands[@]} -gt 0 ]; then name+=" [${commands[*]}]"; fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "$page lacks options that '$name --help' names: ${missing[*]}" >&2
    exit 1
fi
echo "$(basename "$page"): every option of '$name --help' is in the page"
