#!/usr/bin/env bash
# The translations hold together:
#   - every po/*.po passes msgfmt --check (formats, plural forms, header);
#   - every text the sources mark is in the committed template po/tonarix.pot (it is
#     extracted afresh into the build folder and the message ids compared), so that a
#     text marked without renewing the template (`cmake --build build --target pot`)
#     fails here rather than staying English for every translator;
#   - every catalogue translates every message of the template, none of them fuzzy;
#   - the comparison itself catches a missing text (a template with one entry taken out).
#
#   tests/po/catalogues_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
src=$2
work="$build/po"
mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The message ids of a template or catalogue, one per line (msgids may span lines).
msgids() { msgcat --no-wrap --no-location "$1" | sed -n 's/^msgid //p' | grep -vx '""' | LC_ALL=C sort -u; }

shopt -s nullglob
catalogues=("$src"/po/*.po)
[ ${#catalogues[@]} -gt 0 ] || fail "no catalogue in po/"
for po in "${catalogues[@]}"; do
  stats=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1) || fail "msgfmt --check $(basename "$po"): $stats"
  case "$stats" in
    *fuzzy* | *untranslated*) fail "$(basename "$po") is not complete: $stats" ;;
  esac
  missing=$(comm -13 <(msgids "$po") <(msgids "$src/po/tonarix.pot"))
  [ -z "$missing" ] || fail "$(basename "$po") lacks these messages of the template:"$'\n'"$missing"
done

"$src/tools/extract-messages.sh" "$work/fresh.pot" || fail "tools/extract-messages.sh failed"
unlisted=$(comm -13 <(msgids "$src/po/tonarix.pot") <(msgids "$work/fresh.pot"))
[ -z "$unlisted" ] ||
  fail "marked in the sources but missing from po/tonarix.pot (cmake --build build --target pot):"$'\n'"$unlisted"

# The check sees a text taken out of the template.
first=$(msgids "$work/fresh.pot" | head -n 1)
msgids "$work/fresh.pot" | tail -n +2 >"$work/short.ids"
[ -n "$(comm -13 "$work/short.ids" <(msgids "$work/fresh.pot"))" ] || fail "a template without $first passed the comparison"

exit $failed
