#!/usr/bin/env bash
# Takes the user guide's pictures of the program's real windows under a private Xvfb:
# the main window (also in the dark theme, and with the curve editor at an 18-point
# font on a small screen and in German) and its notebook pages, a drag onto the
# picture, the Default question, the curve editor, the device dialog, the Send File
# and Receive data dialogs, the file-name dialog, the About box, the setting checker's
# signs, window and question, Export sheet, and a page of the printable sheet.
#
#   tools/screenshots.sh                 rebuild the pictures in docs/help/images
#   tools/screenshots.sh --out FOLDER    write them elsewhere
#   tools/screenshots.sh --tool PATH     use this tonarix-screenshots (no build)
#
# Without --tool it configures and builds the tonarix-screenshots target in
# $TONARIX_BUILD_DIR (default build). Prints one line per picture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TONARIX_BUILD_DIR:-$root/build}
out="$root/docs/help/images"
tool=""
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    --tool) tool=${2:?--tool needs a path}; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "screenshots.sh: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
done

if [ -z "$tool" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target tonarix-screenshots >/dev/null
  tool="$build/tests/help/tonarix-screenshots"
fi
if [ ! -x "$tool" ]; then
  echo "screenshots.sh: $tool is not a program" >&2
  exit 1
fi
mkdir -p "$out"

# A display of its own (the project's test wrapper starts a private Xvfb): the
# pictures must not depend on the user's desktop, and the drag moves the pointer.
# The same look on every machine: no user theme, no accessibility bus.
export NO_AT_BRIDGE=1
GTK_THEME=Adwaita "$root/tests/support/with-xvfb.sh" "$tool" "$out"
# The main window once more in the dark theme, which GTK reads only at start.
GTK_THEME=Adwaita:dark "$root/tests/support/with-xvfb.sh" "$tool" --dark "$out"
# The main window and the curve editor at an 18-point desktop font, which GTK reads from
# the settings of a configuration folder of their own, on a laptop's 1366 x 768 screen
# (where the main window fits itself in and its pages scroll).
large=$(mktemp -d)
trap 'rm -rf "$large"' EXIT
mkdir -p "$large/gtk-3.0"
printf '[Settings]\ngtk-font-name = Sans 18\n' >"$large/gtk-3.0/settings.ini"
GTK_THEME=Adwaita XDG_CONFIG_HOME="$large" TONARIX_XVFB_SCREEN=1366x768 \
  "$root/tests/support/with-xvfb.sh" "$tool" --large "$out"
# The main window and the curve editor in German, as under a German desktop (the
# locale de_DE.UTF-8: tools/install-deps.sh test compiles it).
env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 GTK_THEME=Adwaita \
  "$root/tests/support/with-xvfb.sh" "$tool" --german "$out"
