#!/usr/bin/env bash
# Man_Page_Options.sh must notice an option missing from a page, also one
# that only a command's --help names and one that is only the start of a
# longer option in the page; and pass a page that holds them all in roff.
set -euo pipefail
checker="$(dirname "$0")/Man_Page_Options.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/fake" <<'PROGRAM'
#!/bin/sh
case "$*" in
"--help") printf '%s\n' "Usage: fake COMMAND" "" "Commands:" "  run FILE    run it," \
    "              then stop" "  stop" "" "Options:" "  -h, --help     help" "  -V, --version  version" ;;
"run --help") printf '%s\n' "Usage: fake run [-f|--fast] FILE" "      --if  only if" ;;
"stop --help") printf '%s\n' "  --now  at once (see -h/--help)" ;;
*) exit 2 ;;
esac
PROGRAM
chmod +x "$work/fake"

all='.B \-h ", " \-\-help
\fB\-V\fR, \fB\-\-version\fR
.SS "fake run"
\&  \-f, \-\-fast, \-\-if
\&  \-\-now'

# Each case: its name, its page, and "pass" or the option the failure must name.
names=("every option, in roff" "a command's option missing" "only a longer option holds the name"
       "a short option missing")
pages=("$all" "${all/\\-\\-now/}" "${all/\\-\\-if/\\-\\-if\\-different}" "${all/\\fB\\-V\\fR, /}")
expected=(pass --now --if -V)
failed=0
for i in "${!names[@]}"; do
    name=${names[$i]}
    printf '%s\n' "${pages[$i]}" > "$work/fake.1"
    status=0
    output=$("$checker" "$work/fake" "$work/fake.1" 2>&1) || status=$?
    if [ "${expected[$i]}" = pass ]; then
        [ "$status" -eq 0 ] || { echo "FAIL $name: $output"; failed=1; }
    elif [ "$status" -eq 0 ] || ! grep -qE -- "names:.* ${expected[$i]}( |\$)" <<< "$output"; then
        echo "FAIL $name: expected ${expected[$i]} to be named, got ($status) $output"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "Man_Page_Options.sh: all cases right"
exit "$failed"
