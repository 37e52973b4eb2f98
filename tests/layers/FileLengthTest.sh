#!/usr/bin/env bash
# The file-length rule of scripts/file_lengths.py, case by case: each case is
# one file of a made-up tree, its first comment, how many lines it has in all,
# and whether the rule lets it through. A rule that counts wrongly, that
# takes a reason from anywhere but the first comment, or that checks the
# wrong folders fails here before it lets a long file through unexplained or
# stops a short one.
set -euo pipefail
rule="$(cd "$(dirname "$0")/../.." && pwd)/scripts/file_lengths.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=0
failures=0
# check FILE LINES EXPECTED [FIRST-LINES...]: FILE made of FIRST-LINES, then
# code lines up to LINES lines in all; EXPECTED is pass or fail.
check() {
    local file=$1 lines=$2 expected=$3 got status
    shift 3
    cases=$((cases + 1))
    rm -rf "${work:?}"/*
    mkdir -p "$work/$(dirname "$file")"
    {
        if [ "$#" -gt 0 ]; then printf '%s\n' "$@"; fi
        for ((i = $# + 1; i <= lines; i++)); do printf 'int a%d;\n' "$i"; done
    } >"$work/$file"
    status=0
    (cd "$work" && python3 "$rule" "$file" >/dev/null) || status=$?
    case $status in
    0) got=pass ;;
    1) got=fail ;;
    *) got="exit $status" ;;
    esac
    if [ "$got" != "$expected" ]; then
        echo "$file, $lines lines, first lines $(printf '%q ' "$@"): expected $expected, got $got"
        failures=$((failures + 1))
    fi
}

# Under 450 lines passes; 450 and more fails, in each folder of the rule, for
# sources and headers alike.
check framework/A.cpp 449 pass '// A short file.'
check framework/A.cpp 450 fail '// A long file.'
check framework/A.cpp 451 fail '// A long file.'
check skin/A.h 450 fail
check modules/widgets/A.cpp 600 fail '// A widget.'
check modules/logic/A.cpp 450 fail
check host/refhost/A.cpp 450 fail
check host/A.h 449 pass
# The first comment may say why ("450 lines because"), on one line or across two.
check framework/A.cpp 451 pass '// The file is over 450 lines because it is one class.'
check modules/widgets/A.cpp 515 pass '// A widget.' '// The file is over 450' '// lines because its parts share its state.'
check host/A.cpp 500 pass '/* The file is over 450 lines' ' * because it is one table. */'
# Anywhere else the words do not count, nor do other numbers.
check framework/A.cpp 451 fail '#include "A.h"' '// The file is over 450 lines because it is one class.'
check framework/A.cpp 451 fail '// A long file.' '' '// The file is over 450 lines because it is one class.'
check framework/A.cpp 451 fail '// The file is over 4500 lines because it is one class.'
check framework/A.cpp 451 fail '// The file is over 1450 lines because it is one class.'
check framework/A.cpp 451 fail '// The file is over 450 lines.'
# Other folders are not held to it.
check tests/unit/ATest.cpp 900 pass
check platform/common/A.cpp 900 pass
check installer/core/A.cpp 900 pass
check bench/A.cpp 900 pass
check frameworks/A.cpp 900 pass

# A last line without a line end is a line too.
cases=$((cases + 1))
rm -rf "${work:?}"/*
mkdir -p "$work/framework"
for ((i = 1; i < 450; i++)); do printf 'int a%d;\n' "$i"; done >"$work/framework/A.cpp"
printf 'int last;' >>"$work/framework/A.cpp"
if (cd "$work" && python3 "$rule" framework/A.cpp >/dev/null); then
    echo "framework/A.cpp, 450 lines, the last without a line end: expected fail, got pass"
    failures=$((failures + 1))
fi

echo "$cases cases, $failures wrong"
[ "$failures" -eq 0 ]
