#!/usr/bin/env bash
# Runs a command inside a private Xvfb so that GUI tests never share one pointer
# (two test programs on one display move each other's mouse). TONARIX_XVFB_SCREEN sets
# its size (default 1280x1024), for windows at a large font.
set -u
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${TONARIX_XVFB_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$fdfile" 2>/dev/null &
xpid=$!
for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  sleep 0.05
done
if [ ! -s "$fdfile" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  kill "$xpid" 2>/dev/null
  rm -f "$fdfile"
  exit 1
fi
export DISPLAY=":$(head -n1 "$fdfile")"
rm -f "$fdfile"
"$@"
rc=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
exit $rc
