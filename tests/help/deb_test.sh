#!/usr/bin/env bash
# The Debian packages, as the README says to build them: `cpack -G DEB` in the build folder
# makes tonarix (the editor with everything a desktop needs) and tonarix-cli (the
# command-line tool, which needs no toolkit); each holds its own files and depends on the
# libraries its programs link, lintian finds no error and no warning, and the programs of
# an unpacked package run.
#
#   deb_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
. "$(dirname "$0")/check_helpers.sh"
need cpack
need dpkg-deb
need dpkg-shlibdeps
need lintian
need readelf

# --- A packager's `cmake -B build` with the programs' build dependencies alone: without
# GoogleTest and Google Benchmark the tests and benchmarks are left out, with a message.
if cmake -S "$src" -B "$work/plain" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
         -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/plain.log" 2>&1; then
  grep -q '^TONARIX_BUILD_TESTS:BOOL=OFF' "$work/plain/CMakeCache.txt" || fail "without GoogleTest the tests stay on"
  grep -q '^TONARIX_BUILD_BENCHMARKS:BOOL=OFF' "$work/plain/CMakeCache.txt" || fail "without Google Benchmark the benchmarks stay on"
  grep -q 'Not building the tests: they need GoogleTest' "$work/plain.log" || fail "no message says why the tests are left out"
else
  fail "cmake -B without the test libraries failed: $(tail -n 5 "$work/plain.log")"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=$(sed -n 's/^.*TONARIX_APP_ID *\([^ )]*\)).*$/\1/p' "$src/CMakeLists.txt" | head -n1)
if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  echo "FAIL: cpack -G DEB failed: $(tail -n 20 "$work/cpack.log")" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
editor_deb="$work/out/tonarix_${version}_${arch}.deb"
cli_deb="$work/out/tonarix-cli_${version}_${arch}.deb"
for deb in "$editor_deb" "$cli_deb"; do
  [ -s "$deb" ] || { echo "FAIL: $(basename "$deb") was not made: $(ls "$work/out")" >&2; exit 1; }
done

# --- What each package holds
dpkg-deb -c "$editor_deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/editor.files"
dpkg-deb -c "$cli_deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/cli.files"
for f in /usr/bin/tonarix /usr/bin/tonarix-launcher "/usr/share/applications/$app_id.desktop" \
         "/usr/share/metainfo/$app_id.metainfo.xml" /usr/share/mime/packages/tonarix.xml \
         /usr/share/icons/hicolor/48x48/apps/tonarix.png /usr/share/icons/hicolor/256x256/apps/tonarix.png \
         /usr/share/tonarix/helpfiles/Index.htm /usr/share/tonarix/helpfiles/images/main-window.png \
         /usr/share/man/man1/tonarix.1.gz /usr/share/man/man1/tonarix-launcher.1.gz \
         /usr/share/doc/tonarix/copyright /usr/share/doc/tonarix/changelog.gz; do
  grep -qxF "$f" "$work/editor.files" || fail "the tonarix package lacks $f"
done
for f in /usr/bin/tonarix-cli /usr/share/man/man1/tonarix-cli.1.gz /usr/share/doc/tonarix-cli/copyright \
         /usr/share/doc/tonarix-cli/changelog.gz /usr/share/locale/de/LC_MESSAGES/tonarix.mo \
         /usr/share/locale/fr/LC_MESSAGES/tonarix.mo; do
  grep -qxF "$f" "$work/cli.files" || fail "the tonarix-cli package lacks $f"
done
# No file in both (they could not be installed together), none of the editor's in tonarix-cli.
common=$(grep -v '/$' "$work/editor.files" | sort | comm -12 - <(grep -v '/$' "$work/cli.files" | sort))
[ -z "$common" ] || fail "files in both packages: $common"
grep -q 'tonarix-cli' "$work/editor.files" && fail "the tonarix package holds tonarix-cli's files: $(grep tonarix-cli "$work/editor.files")"

# --- The dependencies: the editor's toolkit and PortMidi; tonarix-cli no toolkit at all
editor_depends=$(dpkg-deb -f "$editor_deb" Depends)
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
for lib in libwxgtk3.2 libportmidi0 libasound2 libc6 "tonarix-cli (= $version)"; do
  printf '%s' "$editor_depends" | grep -q "$lib" || fail "tonarix does not depend on $lib: $editor_depends"
done
for lib in libportmidi0 libasound2 libc6; do
  printf '%s' "$cli_depends" | grep -q "$lib" || fail "tonarix-cli does not depend on $lib: $cli_depends"
done
printf '%s' "$cli_depends" | grep -Eq 'wx|gtk|libx11' && fail "tonarix-cli depends on a toolkit: $cli_depends"
readelf -d "$build/tonarix-cli" | grep NEEDED >"$work/cli.needed"
grep -Eq 'wx|gtk|X11' "$work/cli.needed" && fail "tonarix-cli links a toolkit: $(cat "$work/cli.needed")"
for deb in "$editor_deb" "$cli_deb"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$(basename "$deb") is not version $version"
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "$(basename "$deb") has no description"
done

# --- lintian: no error, no warning (information tags are allowed)
lintian --fail-on error,warning "$editor_deb" "$cli_deb" >"$work/lintian.log" 2>"$work/lintian.err" ||
  fail "lintian: $(cat "$work/lintian.log") $(grep -v 'root privileges' "$work/lintian.err")"
grep -E '^(E|W):' "$work/lintian.log" && fail "lintian found errors or warnings"

# --- The README's install command, simulated: apt finds every dependency.
if command -v apt-get >/dev/null; then
  apt-get -s install "$editor_deb" "$cli_deb" >"$work/apt.log" 2>&1 ||
    fail "apt cannot install the packages: $(grep -E '^E:|Depends' "$work/apt.log" | head -n 5)"
fi

# --- Unpacked, the programs run and the launcher finds the editor and the guide
root="$work/root"
dpkg-deb -x "$editor_deb" "$root"
dpkg-deb -x "$cli_deb" "$root"
[ "$("$root/usr/bin/tonarix-cli" --version | head -n1)" = "tonarix-cli $version" ] || fail "the packaged tonarix-cli does not run"
# tonarix-cli alone speaks the user's language, from its own package's catalogues.
if locale -a 2>/dev/null | grep -qx de_DE.utf8; then
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 "$root/usr/bin/tonarix-cli" help 2>&1 |
    grep -q '^Aufruf: tonarix-cli COMMAND' || fail "the packaged tonarix-cli does not speak German"
else
  fail "the locale de_DE.UTF-8 is not installed: tools/install-deps.sh test compiles it"
fi
[ "$(env -u DISPLAY "$root/usr/bin/tonarix" --version | head -n1)" = "tonarix $version" ] || fail "the packaged tonarix does not run"
env -u DISPLAY HOME="$work/home" "$root/usr/bin/tonarix-launcher" --version >/dev/null || fail "the packaged launcher does not start the editor"
grep -qx "Exec=/usr/bin/tonarix-launcher %f" "$root/usr/share/applications/$app_id.desktop" ||
  fail "the packaged desktop entry does not start /usr/bin/tonarix-launcher: $(grep '^Exec' "$root/usr/share/applications/$app_id.desktop")"
grep -q "^Copyright: $(sed -n 's/^Copyright (c) //p' "$src/LICENSE")$" "$root/usr/share/doc/tonarix/copyright" ||
  fail "the copyright file does not carry LICENSE's notice"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the Debian packages tonarix and tonarix-cli: all checks passed"
