#!/usr/bin/env bash
# The README's first command, as a new user meets it on a fresh machine without a display
# and without a locale (a container, CI, SSH): tools/run.sh from a clean copy of the tree
# (only the files the repository holds) installs nothing more, configures and builds the
# programs in a build folder of their own, starts the editor under a private Xvfb, and
# prints the path of a real picture of the main window; then it ends the editor again.
#
#   run_test.sh SOURCE_DIR
#
# The build is the copy's own: CMake refuses a build folder made for another source tree,
# and the point is that the committed files build on their own. Only the two programs
# are built (under a minute on two cores); CMAKE_BUILD_PARALLEL_LEVEL (default 2) bounds
# the jobs.
set -u
src=$(cd "${1:?source folder}" && pwd)
. "$(dirname "$0")/check_helpers.sh"
need identify

copy="$work/tonarix src"
mkdir -p "$copy"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z | tar --null --ignore-failed-read -T - -cf -) | tar -C "$copy" -xf - ||
    fail "the tree could not be copied"
else
  # A source archive: everything but build folders.
  (cd "$src" && tar --exclude='./build*' -cf - .) | tar -C "$copy" -xf - || fail "the tree could not be copied"
fi
[ ! -e "$copy/build" ] || fail "the copy holds a build folder"

# As on a fresh machine: no display, no locale, a home of its own, the user's folder.
home="$work/home"
cwd="$work/my folder"
mkdir -p "$home" "$cwd"
(cd "$cwd" && env -i PATH="$PATH" HOME="$home" CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-2}" \
   timeout 600 "$copy/tools/run.sh" >"$work/out" 2>"$work/err")
status=$?
[ "$status" = 0 ] || fail "tools/run.sh ended with $status: $(tail -n 20 "$work/err")"

shot=$(tail -n 1 "$work/out")
[ "$shot" = "$copy/build/tonarix-main-window.png" ] ||
  fail "the last line is not the picture's path in the build folder: '$shot'"
if [ -s "$shot" ]; then
  read -r format width height colours < <(identify -format '%m %w %h %k\n' "$shot" 2>/dev/null | head -n1)
  [ "${format:-}" = PNG ] || fail "$shot is not a PNG: '${format:-}'"
  # The main window: the command row, the library, the data list and the picture.
  [ "${width:-0}" -ge 600 ] && [ "${height:-0}" -ge 400 ] || fail "the picture is ${width:-?}x${height:-?}, not the main window"
  [ "${colours:-0}" -ge 50 ] || fail "the picture has ${colours:-0} colours: an unpainted window"
else
  fail "no picture at '$shot'"
fi

# Help finds the guide beside the user's library; nothing is left running.
cmp -s "$src/docs/help/Index.htm" "$cwd/Korvo/helpfiles/Index.htm" || fail "the guide is not in Korvo/helpfiles"
for d in syx bin crv; do
  [ -d "$cwd/Korvo/$d" ] || fail "the editor did not make Korvo/$d in the folder it was started in"
done
if pgrep -f "$copy/build/tonarix" >/dev/null; then
  fail "the editor is still running after run.sh"
fi
# Only the programs were built: the tests' libraries are the business of tools/test.sh.
grep -q '^TONARIX_BUILD_TESTS:BOOL=OFF' "$copy/build/CMakeCache.txt" || fail "the first configure switched the tests on"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "tools/run.sh without a display or a locale: all checks passed"
