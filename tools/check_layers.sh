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
# Usage: tools/check_layers.sh [SOURCE_ROOT]   (exit 1 and one line a fault when broken)
set -eu
root=${1:-$(dirname "$0")/..}
cd "$root/src"

layer() {
    case $1 in
        model) echo 0 ;;
        midi | widgets | images) echo 1 ;;
        curve | transfer | sheet) echo 2 ;;
        app | cli) echo 3 ;;
        *) echo "" ;;
    esac
}

faults=0
for dir in */; do
    dir=${dir%/}
    own=$(layer "$dir")
    if [ -z "$own" ]; then
        echo "src/$dir: a folder without a layer; give it one in tools/check_layers.sh"
        faults=$((faults + 1))
        continue
    fi
    for file in "$dir"/*.h "$dir"/*.cpp; do
        [ -f "$file" ] || continue
        for used in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
            [ "$used" = "$dir" ] && continue
            theirs=$(layer "$used")
            if [ -z "$theirs" ] || [ "$theirs" -ge "$own" ]; then
                echo "src/$file includes $used/, which is not below $dir/"
                faults=$((faults + 1))
            fi
        done
    done
done
[ "$faults" -eq 0 ] || exit 1
