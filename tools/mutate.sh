#!/usr/bin/env bash
# Mutation testing of the core: applies hand-made mutants (tools/mutants.txt) to a copy of
# the source tree one at a time, builds the core tests and runs them. A mutant is killed
# when a test fails (or the build's tests time out), survives when every test passes, and
# is stillborn when it does not compile. The figure and the survivors belong in
# docs/hardening.md. Slow (a rebuild and a run per mutant): not part of tools/test.sh.
#
#   tools/mutate.sh                  every mutant; prints one line each and the figure
#   tools/mutate.sh -k PATTERN ...   only mutants whose line contains a PATTERN (-k again for more)
#   tools/mutate.sh -j N             build and test jobs (default 4)
#   tools/mutate.sh --check-list     only checks the list: every mutant's text stands exactly
#                                    once in its file and the mutant changes it (a second)
#   --list FILE, --root DIR          another list, another source tree (the script's own test,
#                                    tests/structure/mutate_check_test.sh, plants both)
#
# The copy and its build live in $TONARIX_MUTATION_DIR (default: build-mutation beside the
# tree); the working tree itself is never changed. A line of the list:
#
#   src/model/regular_file.cpp: if (size > maxBytes) { => if (size >= maxBytes) {
#
# the file, ": ", the exact text, " => ", what it becomes; "\n" in a text is a line break.
# Blank lines and lines starting with "#" are comments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=""
jobs=4
pattern=""
check_only=0
while [ $# -gt 0 ]; do
    case $1 in
        -k) pattern=${pattern:+$pattern$'\n'}$2; shift 2 ;;
        -j) jobs=$2; shift 2 ;;
        --check-list) check_only=1; shift ;;
        --list) list=$2; shift 2 ;;
        --root) root=$(cd "$2" && pwd); shift 2 ;;
        -h | --help) sed -n '2,24p' "$0"; exit 0 ;;
        *) echo "tools/mutate.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
[ -n "$list" ] || list=$root/tools/mutants.txt

# apply SOURCE_ROOT FILE ORIGINAL REPLACEMENT [--dry]: replaces the one occurrence, or
# fails (status 3: not found, 4: found more than once, 5: the mutant changes nothing).
apply() {
    python3 - "$@" <<'PY'
import sys
root, path, original, replacement = sys.argv[1:5]
original, replacement = original.replace("\\n", "\n"), replacement.replace("\\n", "\n")
dry = len(sys.argv) > 5
with open(f"{root}/{path}", encoding="utf-8") as f:
    text = f.read()
count = text.count(original)
if count == 0:
    sys.exit(3)
if count > 1:
    sys.exit(4)
if original == replacement:
    sys.exit(5)
if not dry:
    with open(f"{root}/{path}", "w", encoding="utf-8") as f:
        f.write(text.replace(original, replacement))
PY
}

# The mutants: "FILE\tORIGINAL\tREPLACEMENT" a line.
mutants() {
    python3 - "$list" "$pattern" <<'PY'
import sys
path, patterns = sys.argv[1], [p for p in sys.argv[2].split("\n") if p]
for number, line in enumerate(open(path, encoding="utf-8"), 1):
    line = line.rstrip("\n")
    if not line.strip() or line.lstrip().startswith("#"):
        continue
    if patterns and not any(p in line for p in patterns):
        continue
    file, sep, rest = line.partition(": ")
    original, arrow, replacement = rest.partition(" => ")
    # "\n" stands for a line break; the tab-separated output carries it on as it is.
    if not sep or not arrow:
        print(f"{path}:{number}: not FILE: ORIGINAL => REPLACEMENT", file=sys.stderr)
        sys.exit(2)
    print(f"{number}\t{file}\t{original}\t{replacement}")
PY
}

entries=$(mutants) || exit 2
name=$(basename "$list")
if [ -z "$entries" ]; then
    echo "no mutant in $name${pattern:+ matches $pattern}"
    [ "$check_only" = 1 ]
    exit
fi

if [ "$check_only" = 1 ]; then
    faults=0
    count=0
    seen=$(mktemp)
    trap 'rm -f "$seen"' EXIT
    while IFS=$'\t' read -r number file original replacement; do
        count=$((count + 1))
        case $file in
            src/*_ui.cpp | src/*_pm.cpp | src/*_main.cpp)
                echo "$name:$number: $file is not core code (the core tests do not build it)"
                faults=$((faults + 1)); continue ;;
            src/*) ;;
            *) echo "$name:$number: $file is not a source file"; faults=$((faults + 1)); continue ;;
        esac
        if grep -qxF "$file	$original" "$seen"; then
            echo "$name:$number: the same text of $file is mutated twice"
            faults=$((faults + 1))
        fi
        printf '%s\t%s\n' "$file" "$original" >>"$seen"
        set +e
        apply "$root" "$file" "$original" "$replacement" --dry
        status=$?
        set -e
        case $status in
            0) ;;
            3) echo "$name:$number: not found in $file: $original"; faults=$((faults + 1)) ;;
            4) echo "$name:$number: found more than once in $file: $original"; faults=$((faults + 1)) ;;
            5) echo "$name:$number: the mutant changes nothing"; faults=$((faults + 1)) ;;
            *) echo "$name:$number: cannot read $file"; faults=$((faults + 1)) ;;
        esac
    done <<<"$entries"
    [ "$faults" -eq 0 ] && echo "$count mutants, each text found once in its file"
    [ "$faults" -eq 0 ]
    exit
fi

work=${TONARIX_MUTATION_DIR:-$root/build-mutation}
copy=$work/tree
build=$work/build
mkdir -p "$copy"
# A copy of the tree as it is now (uncommitted changes included), without build folders.
# Every file gets the time of the copy (tar -m): a source older than the object a mutant
# left in the build would not be compiled again.
(cd "$root" && tar --exclude='./build*' --exclude='./.git' -cf - .) | (cd "$copy" && tar -xmf -)
cmake -S "$copy" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONARIX_BUILD_TESTS=ON \
      -DTONARIX_BUILD_BENCHMARKS=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }

run_tests() {
    # Every core test; a hung one counts as a failure after its time limit.
    (cd "$build" && ctest -L core -j "$jobs" --timeout 120 --stop-on-failure >"$work/ctest.log" 2>&1)
}

echo "building the unmutated core tests ..."
cmake --build "$build" -j "$jobs" --target core_tests >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; exit 1; }
run_tests || { echo "the core tests fail without any mutant:"; tail -30 "$work/ctest.log"; exit 1; }

killed=0 survived=0 stillborn=0
survivors=()
while IFS=$'\t' read -r number file original replacement; do
    # The copy's own file is put back afterwards: the working tree may change meanwhile.
    cp -p "$copy/$file" "$work/unmutated"
    if ! apply "$copy" "$file" "$original" "$replacement"; then
        echo "$name:$number: cannot be applied (run tools/mutate.sh --check-list)" >&2
        exit 1
    fi
    started=$(date +%s)
    if ! cmake --build "$build" -j "$jobs" --target core_tests >"$work/build.log" 2>&1; then
        verdict=STILLBORN
        stillborn=$((stillborn + 1))
    elif run_tests; then
        verdict=SURVIVED
        survived=$((survived + 1))
        survivors+=("$number $file: $original => $replacement")
    else
        verdict=KILLED
        killed=$((killed + 1))
    fi
    printf '%-9s %3ss  %s:%s  %s => %s\n' "$verdict" $(($(date +%s) - started)) "$file" "$number" "$original" "$replacement"
    cp "$work/unmutated" "$copy/$file"
    touch "$copy/$file"
done <<<"$entries"
# The tree as it was, so that the next run starts from a clean build.
cmake --build "$build" -j "$jobs" --target core_tests >"$work/build.log" 2>&1 || true

total=$((killed + survived))
echo
echo "killed $killed of $total mutants that compile ($((total ? killed * 100 / total : 0)) %); $stillborn stillborn"
for s in "${survivors[@]+"${survivors[@]}"}"; do echo "survivor: $s"; done
