#!/bin/sh
# tools/mutate.sh --check-list, the quick part of the mutation run: a mutant whose text is
# gone, stands twice, lies outside the core or is written wrongly is named, and a good list
# passes. Planted in a small tree of its own (the full run is slow and not part of the suite).
#
# Usage: tests/structure/mutate_check_test.sh SOURCE_ROOT
set -u
script=$1/tools/mutate.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/model" "$work/src/app"
printf 'int f(int x) {\n    if (x > 1) return 1;\n    return x >= 0 ? 0 : -1;\n}\nint g() { return 2; }\nint h() { return 2; }\n' >"$work/src/model/a.cpp"
printf 'void draw() {}\n' >"$work/src/app/picture_ui.cpp"
failures=0

# expect LIST_TEXT OUTCOME(pass|fail) [WORDS]
expect() {
    printf '%s\n' "$1" >"$work/list.txt"
    if out=$(bash "$script" --check-list --root "$work" --list "$work/list.txt" 2>&1); then got=pass; else got=fail; fi
    if [ "$got" != "$2" ] || { [ -n "${3:-}" ] && ! printf '%s' "$out" | grep -qF "$3"; }; then
        echo "FAIL: list '$1': expected $2${3:+ saying \"$3\"}, got $got: $out"
        failures=$((failures + 1))
    fi
}

expect '# a comment, then a good mutant
src/model/a.cpp: if (x > 1) return 1; => if (x >= 1) return 1;' pass "1 mutants"
expect 'src/model/a.cpp: if (x > 1) return 1;\n    return x >= 0 => if (x > 1) return 1;\n    return x > 0' pass
expect 'src/model/a.cpp: if (x > 2) return 1; => if (x >= 2) return 1;' fail "not found"
expect 'src/model/a.cpp: return 2; => return 3;' fail "more than once"
expect 'src/model/a.cpp: x > 1 => x > 1' fail "changes nothing"
expect 'src/app/picture_ui.cpp: void draw() {} => void draw() { for (;;) {} }' fail "not core code"
expect 'src/model/a.cpp if (x > 1) => if (x > 2)' fail "not FILE: ORIGINAL => REPLACEMENT"
expect 'src/model/a.cpp: if (x > 1) return 1; => if (x >= 1) return 1;
src/model/a.cpp: if (x > 1) return 1; => if (x != 1) return 1;' fail "mutated twice"
# The check changes nothing it checks.
if ! grep -q 'if (x > 1) return 1;' "$work/src/model/a.cpp"; then
    echo "FAIL: the check changed the source"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "every planted list was judged right"
[ "$failures" -eq 0 ]
