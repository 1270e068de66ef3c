#!/usr/bin/env bash
# A man page as man shows it at 80 columns: a whole header line (the title
# at both ends), no line longer than 80 columns, no sentence cut in two by
# a blank line, and an EXIT STATUS section.
#   Man_Page_Layout.sh MAN_PAGE
set -euo pipefail
page=$1
title=$(sed -n 's/^\.TH \([^ ]*\) "\([^"]*\)".*/\1(\2)/p' "$page")
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING='' man -l "$page" 2> /dev/null | col -bx)
failed=0
Fail() { echo "FAIL $page: $1"; failed=1; }

header=$(head -n 1 <<< "$text")
[[ $header == "$title "*" $title" ]] || Fail "broken header: $header"
while IFS= read -r line; do
    Fail "longer than 80 columns (${#line}): $line"
done < <(LC_ALL=C.UTF-8 awk 'length($0) > 80' <<< "$text")
grep -q '^EXIT STATUS$' <<< "$text" || Fail "no EXIT STATUS section"
# A line that ends inside a sentence (a letter or a comma), a blank line,
# and a line that goes on in lower case at the same indentation.
LC_ALL=C.UTF-8 awk '
    function indent(s) { match(s, /^ */); return RLENGTH }
    prev2 ~ /[a-z,]$/ && prev1 == "" && $0 ~ /^ *[a-z]/ && indent($0) == indent(prev2) {
        print "a sentence cut by a blank line: " prev2 " / " $0; bad = 1
    }
    { prev2 = prev1; prev1 = $0 }
    END { exit bad }' <<< "$text" || Fail "see above"
exit "$failed"
