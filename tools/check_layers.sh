#!/bin/sh
# The folders of src/ stand in layers; a file includes only its own folder and folders of
# lower layers, so that the model and the port layer build and test without anything
# above them and no two folders of one layer lean on each other.
#
#   0  model
#   1  midi  widgets  images
#   2  curve  transfer  sheet
#   3  app  cli
#
# Every spelling of an include counts, because the compiler takes them all: "app/x.h",
# <app/x.h>, "../app/x.h", "./../app/x.h", "model/../app/x.h". A quoted name is looked
# up beside the including file first and then under src/, as the compiler does; a name
# in angle brackets only under src/ (so <wx/menu.h> and <vector> are left alone). A
# relative include that climbs out of src/ is a fault as well: the core would then lean
# on something no layer holds.
#
# Usage: tools/check_layers.sh [SOURCE_ROOT]   (exit 1 and one line a fault when broken)
# tests/structure/check_layers_test.sh plants each form in a small tree and expects a fault.
set -eu
root=${1:-$(dirname "$0")/..}
cd "$root/src"
src=$(pwd -P)

layer() {
    case $1 in
        model) echo 0 ;;
        midi | widgets | images) echo 1 ;;
        curve | transfer | sheet) echo 2 ;;
        app | cli) echo 3 ;;
        *) echo "" ;;
    esac
}

# The folder under src/ an include of FILE names, "/" for a file outside src/, or nothing
# when it names no file of src/ (a system or toolkit header, a generated one beside src/).
included_folder() {
    file=$1 form=$2 name=$3
    here=$(dirname "$src/$file")
    target=""
    case $form in
        quote)
            if [ -e "$here/$name" ]; then
                target=$here/$name
            else
                case $name in
                    ./* | ../*) target=$here/$name ;;
                    *) target=$src/$name ;;
                esac
            fi
            ;;
        angle)
            case $name in
                ./* | ../*) target=$src/$name ;;
                *) [ -d "$src/${name%%/*}" ] && [ "${name%%/*}" != "$name" ] && target=$src/$name ;;
            esac
            ;;
    esac
    [ -n "$target" ] || return 0
    target=$(realpath -m "$target")
    case $target in
        "$src"/*/*) rest=${target#"$src"/}; echo "${rest%%/*}" ;;
        "$src"/*) ;;  # a file at the top of src/ (generated beside it): no folder
        *) echo "/" ;;
    esac
}

faults=0
for dir in */; do
    dir=${dir%/}
    own=$(layer "$dir")
    if [ -z "$own" ]; then
        echo "src/$dir: a folder without a layer; give it one in tools/check_layers.sh"
        faults=$((faults + 1))
    fi
done

for file in $(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.inc' \) | sed 's|^\./||' | sort); do
    dir=${file%%/*}
    [ "$dir" != "$file" ] || continue  # files at the top of src/ belong to no layer
    own=$(layer "$dir")
    [ -n "$own" ] || continue
    # One line per include: FORM NAME (quote or angle), whatever the spacing around '#'.
    sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/quote \1/p' \
           -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/angle \1/p' "$file" |
        sort -u >"${TMPDIR:-/tmp}/check_layers.$$"
    while read -r form name; do
        used=$(included_folder "$file" "$form" "$name")
        [ -n "$used" ] || continue
        [ "$used" = "$dir" ] && continue
        if [ "$used" = "/" ]; then
            echo "src/$file includes $name, which lies outside src/"
            faults=$((faults + 1))
            continue
        fi
        theirs=$(layer "$used")
        if [ -z "$theirs" ] || [ "$theirs" -ge "$own" ]; then
            echo "src/$file includes $used/, which is not below $dir/"
            faults=$((faults + 1))
        fi
    done <"${TMPDIR:-/tmp}/check_layers.$$"
done
rm -f "${TMPDIR:-/tmp}/check_layers.$$"
[ "$faults" -eq 0 ] || exit 1
