#!/usr/bin/env bash
# tools/screenshots.sh, run as a user runs it to renew the guide's pictures, must
# produce every picture the guide shows, each a real picture of a window: a PNG of a
# plausible size with more than a handful of colours (a capture of an empty or unpainted
# screen has one or two). The pictures go into the build folder, never into the sources.
#
#   screenshots_test.sh TONARIX_SCREENSHOTS SOURCE_DIR OUTPUT_DIR
set -u
tool=${1:?the tonarix-screenshots program}
src=${2:?source folder}
out=${3:?output folder}
command -v identify >/dev/null || { echo "FAIL: identify is missing (tools/install-deps.sh installs it)" >&2; exit 1; }

rm -rf "$out"
if ! "$src/tools/screenshots.sh" --tool "$tool" --out "$out"; then
  echo "FAIL: tools/screenshots.sh failed" >&2
  exit 1
fi

failures=0
pictures=$(grep -oh 'src="images/[^"]*\.png"' "$src"/docs/help/*.htm | sed 's/^src="images\///; s/"$//' | sort -u)
[ -n "$pictures" ] || { echo "FAIL: the guide shows no pictures" >&2; exit 1; }
for name in $pictures; do
  file="$out/$name"
  if [ ! -s "$file" ]; then
    echo "FAIL: $name was not produced" >&2
    failures=$((failures + 1))
    continue
  fi
  read -r format width height colours < <(identify -format '%m %w %h %k\n' "$file" 2>/dev/null | head -n1)
  if [ "${format:-}" != PNG ] || [ "${width:-0}" -lt 100 ] || [ "${height:-0}" -lt 60 ] || [ "${colours:-0}" -lt 16 ]; then
    echo "FAIL: $name is not a picture of a window (${format:-?} ${width:-?}x${height:-?}, ${colours:-?} colours)" >&2
    failures=$((failures + 1))
    continue
  fi
  echo "$name: ${width}x${height}, $colours colours"
done
[ "$failures" -eq 0 ] || { echo "$failures picture(s) missing or blank" >&2; exit 1; }
