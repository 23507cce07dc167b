#!/usr/bin/env bash
# What a packager ships beside the programs: the manual pages render without a warning and
# describe every command and option tonarix-cli's help lists; the AppStream metainfo
# validates and names the desktop entry; and the programs, the pages and the metainfo
# carry one version.
#
#   packaging_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
. "$(dirname "$0")/check_helpers.sh"
need groff
need appstreamcli
need update-mime-database
need gio

cli="$build/tonarix-cli"
editor="$build/tonarix"
[ -x "$cli" ] && [ -x "$editor" ] || { echo "FAIL: build tonarix and tonarix-cli first" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=$(sed -n 's/^.*TONARIX_APP_ID *\([^ )]*\)).*$/\1/p' "$src/CMakeLists.txt" | head -n1)
[ -n "$version" ] || fail "no project version in the build's cache"

# --- One version
for program in "$editor" "$cli"; do
  first=$(env -u DISPLAY "$program" --version 2>&1 | head -n1)
  [ "$first" = "$(basename "$program") $version" ] || fail "$(basename "$program") --version says '$first'"
done

# --- The editor answers without a display and opens nothing; a wrong option is a usage error
mkdir -p "$work/cwd"
for case in "--help:0" "--version:0" "-h:0" "--bogus:2" "a.syx b.syx:2"; do
  args=${case%:*}
  want=${case##*:}
  # shellcheck disable=SC2086
  (cd "$work/cwd" && env -u DISPLAY timeout 20 "$editor" $args >"$work/out" 2>"$work/err")
  got=$?
  [ "$got" = "$want" ] || fail "tonarix $args ended with $got, not $want: $(cat "$work/err")"
  if [ "$want" = 0 ]; then
    [ -s "$work/out" ] && [ ! -s "$work/err" ] || fail "tonarix $args did not answer on standard output alone"
  else
    grep -q "usage: tonarix" "$work/err" || fail "tonarix $args gave no usage: $(cat "$work/err")"
  fi
done
[ -z "$(ls -A "$work/cwd")" ] || fail "answering the command line left files behind: $(ls -A "$work/cwd")"

# --- Before its toolkit starts the editor already speaks the user's language: its help
# and a refused option come from the catalogues built beside it.
if locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  env -u DISPLAY -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 "$editor" --help >"$work/out" 2>&1
  grep -q '^Aufruf: tonarix' "$work/out" || fail "tonarix --help under German is not German: $(head -n1 "$work/out")"
  env -u DISPLAY -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 "$editor" --bogus >"$work/out" 2>"$work/err"
  grep -q 'unbekannte Option --bogus' "$work/err" && grep -q 'tonarix --help' "$work/err" \
    || fail "a refused option under German is not German: $(cat "$work/err")"
else
  fail "the locale de_DE.utf8 is not installed: tools/install-deps.sh test compiles it"
fi

# --- The manual pages: no warning from groff, the version in the title line
for page in tonarix tonarix-launcher tonarix-cli; do
  man="$build/man/$page.1"
  if [ ! -f "$man" ]; then
    fail "$man is missing"
    continue
  fi
  if ! groff -man -Tutf8 -ww "$man" >"$work/$page.txt" 2>"$work/$page.warnings" || [ -s "$work/$page.warnings" ]; then
    fail "$page.1 does not render cleanly: $(cat "$work/$page.warnings")"
  fi
  grep -q "^\.TH .*\"Tonarix $version\"" "$man" || fail "$page.1 does not carry version $version"
  # Bold and underlined letters as plain text, for the searches below.
  sed 's/.\x08//g' "$work/$page.txt" >"$work/$page.plain"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" FILES EXAMPLES; do
    grep -q "^$section" "$work/$page.plain" || fail "$page.1 has no $section section"
  done
done

# Every option of the editor's --help, and every command and option tonarix-cli lists.
for option in $(env -u DISPLAY "$editor" --help | grep -o -- '^  -[-a-zA-Z, ]*' | grep -o -- '--\?[a-zA-Z-]*'); do
  grep -q -- "$option" "$work/tonarix.plain" || fail "tonarix.1 does not describe $option"
done
sed -n '/^COMMANDS/,/^EXIT STATUS/p' "$work/tonarix-cli.plain" >"$work/commands.plain"
commands=$("$cli" help | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p')
[ -n "$commands" ] || fail "tonarix-cli help lists no commands"
for command in $commands; do
  grep -q "^       $command\( \|$\)" "$work/commands.plain" || fail "tonarix-cli.1 has no entry for the command $command"
  for option in $("$cli" help "$command" | grep -o -- '^  -[-a-z]*'); do
    grep -q -- "$option" "$work/tonarix-cli.plain" || fail "tonarix-cli.1 does not describe $command $option"
  done
done

# --- The AppStream metainfo
meta="$build/packaging/$app_id.metainfo.xml"
if [ -f "$meta" ]; then
  appstreamcli validate --no-net "$meta" >"$work/validate" 2>&1 || fail "the metainfo does not validate: $(cat "$work/validate")"
  grep -q "<id>$app_id</id>" "$meta" || fail "the metainfo's id is not $app_id"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$meta" ||
    fail "the metainfo does not name the desktop entry $app_id.desktop"
  grep -q "<release version=\"$version\"" "$meta" || fail "the metainfo's release is not $version"
  grep -q "<screenshot" "$meta" || fail "the metainfo has no screenshot"
else
  fail "$meta is missing"
fi
[ -f "$src/packaging/$app_id.desktop" ] || fail "the desktop entry is not named after the id $app_id"

# --- The file type the desktop entry opens: the type database takes it, .syx files have it
mkdir -p "$work/mime/packages"
cp "$src/packaging/tonarix-mime.xml" "$work/mime/packages/tonarix.xml"
if XDG_DATA_HOME="$work" update-mime-database "$work/mime" >"$work/mime.log" 2>&1 && [ ! -s "$work/mime.log" ]; then
  grep -q 'audio/x-sysex:\*\.syx' "$work/mime/globs2" || fail "the type database does not give .syx files audio/x-sysex"
else
  fail "the type database refuses packaging/tonarix-mime.xml: $(cat "$work/mime.log")"
fi
grep -qx 'MimeType=audio/x-sysex;' "$src/packaging/$app_id.desktop" || fail "the desktop entry does not open audio/x-sysex"

# The type by the bytes alone agrees with tonarix-cli: a file is audio/x-sysex exactly when
# tonarix-cli takes it for a Korvo message (complete or not), never for F0 alone (a text
# beginning with an emoji) or another maker's message; with the .syx name every file has it.
mkdir -p "$work/types"
"$cli" defaults -o "$work/types/setting" || fail "tonarix-cli defaults failed"
head -c 324 /dev/zero >"$work/types/raw-image"
printf '\360\237\216\271 piano notes\n' >"$work/types/emoji-text"
printf '\360\103\020\114\000\367' >"$work/types/foreign-sysex"
printf '\360\000\040\143\000\003\000\005\000\367' >"$work/types/korvo-not-a-setting"
head -c 100 "$work/types/setting" >"$work/types/cut-setting"
type_of() {
  XDG_DATA_HOME="$work" XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$1" 2>/dev/null |
    sed -n 's/^ *standard::content-type: //p'
}
for f in "$work"/types/*; do
  name=$(basename "$f")
  verdict=$("$cli" check "$f" 2>&1)
  case "$verdict" in
    *"not a Korvo message"* | *"does not begin with F0"*) korvo=no ;;
    *"setting message"*) korvo=yes ;;
    *) korvo=no ;;
  esac
  type=$(type_of "$f")
  if [ "$korvo" = yes ]; then
    [ "$type" = audio/x-sysex ] || fail "$name: tonarix-cli says '$verdict', but its type is '$type'"
  else
    [ "$type" != audio/x-sysex ] || fail "$name: typed audio/x-sysex, but tonarix-cli says '$verdict'"
  fi
  cp "$f" "$work/types-named-$name.syx"
  [ "$(type_of "$work/types-named-$name.syx")" = audio/x-sysex ] || fail "$name.syx is not typed audio/x-sysex by its name"
done
[ "$(type_of "$work/types/emoji-text")" = text/plain ] || fail "a text beginning with an emoji is typed '$(type_of "$work/types/emoji-text")'"

# --- The licence, and one copyright notice: LICENSE, --version of both programs, About and
# the manual pages carry the years set in CMakeLists.txt.
grep -q "^MIT License" "$src/LICENSE" && grep -q "the Tonarix authors" "$src/LICENSE" ||
  fail "LICENSE is not the MIT licence of the Tonarix authors"
years=$(sed -n 's/^set(TONARIX_COPYRIGHT_YEARS \([^)]*\))$/\1/p' "$src/CMakeLists.txt")
[ -n "$years" ] || fail "CMakeLists.txt sets no TONARIX_COPYRIGHT_YEARS"
grep -qx "Copyright (c) $years the Tonarix authors" "$src/LICENSE" ||
  fail "LICENSE's notice is not 'Copyright (c) $years the Tonarix authors': $(grep Copyright "$src/LICENSE")"
for program in "$editor" "$cli"; do
  env -u DISPLAY "$program" --version | grep -qx "Copyright (C) $years the Tonarix authors." ||
    fail "$(basename "$program") --version does not carry the copyright years $years"
done
for page in tonarix tonarix-launcher tonarix-cli; do
  grep -q "Copyright .* $years the Tonarix authors" "$work/$page.plain" 2>/dev/null ||
    fail "$page.1 does not carry the copyright years $years"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "manual pages, metainfo and version: all checks passed"
