#!/usr/bin/env bash
# Extracts the translatable texts of the sources into a gettext template.
#
#   tools/extract-messages.sh OUTPUT.pot
#
# The build's "pot" target renews po/tonarix.pot with it; a test extracts into the build
# folder and compares the texts with the committed template. The keywords are every way
# the sources mark a text: wx's _() and wxGetTranslation (singular, or singular, plural
# and count), wxPLURAL, the project's tr(), the core's tx() and txn() (model/message_text.h), and the no-op markers wxTRANSLATE and N_()
# for texts kept in tables and translated where they are shown.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tools/extract-messages.sh OUTPUT.pot" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
cd "$root"
version=$(sed -n 's/^project(Tonarix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$out.files"
xgettext --language=C++ --from-code=UTF-8 --sort-by-file --add-comments=TRANSLATORS: \
  --package-name=Tonarix --package-version="$version" \
  --keyword=_ --keyword=wxGetTranslation:1,1t --keyword=wxGetTranslation:1,2,3t \
  --keyword=wxPLURAL:1,2 --keyword=wxTRANSLATE --keyword=tr --keyword=N_ \
  --keyword=tx --keyword=txn:1,2 \
  --keyword=ngettext:1,2 --flag=wxString::Format:1:c-format --flag=tr:1:pass-c-format \
  --files-from="$out.files" --output="$out"
rm -f "$out.files"
