#!/usr/bin/env bash
# CI: every C++ source and header of the project must already be in the
# house format (.clang-format), every shell script must pass shellcheck,
# and no two headers may define a type of the same name.
# The files are those under version control, so build folders are left out
# by themselves; the fuzz corpora hold data, not code.
# Needs clang-format and shellcheck, and git for a checkout
# (scripts/install-deps.sh --lint installs them).
set -euo pipefail
cd "$(dirname "$0")/../.."

for tool in clang-format shellcheck; do
    command -v "$tool" > /dev/null || { echo "lint: $tool is missing (bash scripts/install-deps.sh --lint)" >&2; exit 1; }
done

# The project's files matching the given patterns (all when none), one a
# line, without the fuzz corpora. From a copy without git's history, every
# file outside .git and the build folders.
Project_Files() {
    if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        git ls-files -- "$@" ':!:tests/fuzz/corpus/**'
        return
    fi
    local names=() pattern
    for pattern in "$@"; do names+=(${names[0]+-o} -name "$pattern"); done
    find . \( -path ./.git -o -path ./build -o -path './build-*' -o -path ./tests/fuzz/corpus \) -prune \
        -o -type f \( "${names[@]:--true}" \) -print | sed 's|^\./||' | sort
}

# A shell script: a .sh file, or any other file whose #! line names a shell.
Is_Shell_Script() {
    [[ "$1" == *.sh ]] && return 0
    [ -f "$1" ] && head -n 1 "$1" | grep -Eq '^#!(/usr)?/bin/(env )?(ba|da)?sh\b'
}

mapfile -t cpp_files < <(Project_Files '*.cpp' '*.h')
shell_files=()
while IFS= read -r file; do
    if Is_Shell_Script "$file"; then shell_files+=("$file"); fi
done < <(Project_Files)

failed=0

echo "lint: clang-format on ${#cpp_files[@]} C++ files"
if ! clang-format --dry-run --Werror "${cpp_files[@]}"; then
    echo "lint: the files above are not in the house format; run clang-format -i on them" >&2
    failed=1
fi

echo "lint: shellcheck on ${#shell_files[@]} shell scripts: ${shell_files[*]}"
if ! shellcheck "${shell_files[@]}"; then
    failed=1
fi

# A type defined at the top of a header under a name that another header
# also defines is two types for the linker, which keeps one of them: code
# built against the other reads past its end. The compiler cannot see it.
echo "lint: one definition for each type named at the top of a header"
mapfile -t headers < <(Project_Files '*.h')
twice=$(grep -HoE '^(struct|class|enum class|enum) [A-Za-z_][A-Za-z0-9_]*( final)?( *[:{].*)?$' "${headers[@]}" \
    | sed -E 's/^([^:]*):(struct|class|enum class|enum) ([A-Za-z0-9_]+).*/\3 \1/' \
    | sort | awk '{ files[$1] = files[$1] " " $2; count[$1]++ }
        END { for (name in count) if (count[name] > 1) print name ":" files[name] }')
if [ -n "$twice" ]; then
    echo "lint: these types are defined in more than one header; rename one:" >&2
    echo "$twice" >&2
    failed=1
fi

if [ "$failed" -eq 0 ]; then echo "lint: OK"; fi
exit "$failed"
