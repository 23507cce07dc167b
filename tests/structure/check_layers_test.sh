#!/bin/sh
# tools/check_layers.sh must see a layer broken in every spelling the compiler accepts,
# and must leave alone what breaks nothing. Each case plants one include into a small
# tree of its own and expects the check's verdict.
#
# Usage: tests/structure/check_layers_test.sh SOURCE_ROOT
set -u
root=$1
check=$root/tools/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0

# plant FILE LINE EXPECTED(fault|clean)
plant() {
    tree=$work/tree
    rm -rf "$tree"
    for d in model midi widgets images curve transfer app cli; do
        mkdir -p "$tree/src/$d"
        printf '#pragma once\n' >"$tree/src/$d/x.h"
    done
    mkdir -p "$tree/tests/support"
    printf '#pragma once\n' >"$tree/tests/support/x.h"
    printf '%s\n' "$2" >"$tree/src/$1"
    if out=$(sh "$check" "$tree" 2>&1); then verdict=clean; else verdict=fault; fi
    if [ "$verdict" != "$3" ]; then
        echo "FAIL: '$2' in src/$1: expected $3, the check said $verdict${out:+ ($out)}"
        failures=$((failures + 1))
    fi
}

# Every form that reaches a higher layer.
plant model/a.cpp '#include "app/x.h"' fault
plant model/a.cpp '#include <app/x.h>' fault
plant model/a.cpp '#include "../app/x.h"' fault
plant model/a.cpp '#include <../app/x.h>' fault
plant model/a.cpp '  #  include   "./../app/x.h"' fault
plant model/a.cpp '#include "model/../app/x.h"' fault
plant model/a.h '#include "../cli/missing.h"' fault
plant curve/a.cpp '#include <transfer/x.h>' fault      # the same layer
plant curve/a.cpp '#include "../../tests/support/x.h"' fault  # outside src/
plant midi/a.cpp '#include "widgets/x.h" // same layer' fault

# What breaks no layer.
plant curve/a.cpp '#include "../model/x.h"' clean
plant curve/a.cpp '#include <model/x.h>' clean
plant curve/a.cpp '#include "x.h"' clean
plant app/a.cpp '#include "curve/x.h"' clean
plant app/a.cpp '#include <wx/menu.h>' clean
plant app/a.cpp '#include <vector>' clean
plant app/a.cpp '#include "version.h"' clean
plant model/a.cpp '// #include "app/x.h" in a comment' clean

# A folder without a layer.
plant model/a.cpp '#include <vector>' clean
mkdir -p "$work/tree/src/extra"
if sh "$check" "$work/tree" >/dev/null 2>&1; then
    echo "FAIL: a folder without a layer passed"
    failures=$((failures + 1))
fi

# The real tree passes.
if ! out=$(sh "$check" "$root" 2>&1); then
    echo "FAIL: the source tree breaks its layers: $out"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "every planted include was judged right"
[ "$failures" -eq 0 ]
