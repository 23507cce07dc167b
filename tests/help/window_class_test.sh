#!/usr/bin/env bash
# The desktop ties a window to its entry by the window's class: the editor's windows must
# carry the application id, which names the desktop entry, as WM_CLASS (the instance, which
# is also the Wayland app id, and the entry's StartupWMClass). Run inside a private Xvfb.
#
#   window_class_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
. "$(dirname "$0")/check_helpers.sh"
need xdotool
need xprop
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no DISPLAY (run through with-xvfb.sh)" >&2; exit 1; }

app_id=$(sed -n 's/^.*TONARIX_APP_ID *\([^ )]*\)).*$/\1/p' "$src/CMakeLists.txt" | head -n1)
entry="$src/packaging/$app_id.desktop"
[ -f "$entry" ] || { echo "FAIL: no desktop entry named after the id $app_id" >&2; exit 1; }
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ "$wm_class" = "$app_id" ] || fail "the entry's StartupWMClass is '$wm_class', not $app_id"

# Under the C locale, as a desktop session without a locale starts it.
mkdir -p "$work/home" "$work/cwd"
(cd "$work/cwd" && exec env -u LANG -u LC_ALL -u LANGUAGE HOME="$work/home" NO_AT_BRIDGE=1 \
   "$build/tonarix" >"$work/log" 2>&1) &
editor=$!
stop_editor() { kill "$editor" 2>/dev/null; wait "$editor" 2>/dev/null; }
trap 'stop_editor; rm -rf "$work"' EXIT

if timeout 30 xdotool search --sync --onlyvisible --pid "$editor" >/dev/null 2>&1; then
  for w in $(xdotool search --onlyvisible --pid "$editor"); do
    got=$(xprop -id "$w" WM_CLASS)
    # WM_CLASS(STRING) = "instance", "class"
    instance=$(printf '%s' "$got" | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\1/p')
    class=$(printf '%s' "$got" | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\2/p')
    [ "$instance" = "$app_id" ] || fail "window $w: WM_CLASS instance '$instance', not $app_id ($got)"
    [ "$class" = Tonarix ] || fail "window $w: WM_CLASS class '$class', not Tonarix ($got)"
  done
else
  fail "the editor's window did not appear within 30 s: $(cat "$work/log")"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the editor's windows carry the class $app_id of the desktop entry: all checks passed"
