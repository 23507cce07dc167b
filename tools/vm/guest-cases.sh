#!/bin/busybox sh
# The cases run inside the test VM. Each prints "TONARIX-VM-CASE <name>: ok" or
# "TONARIX-VM-CASE <name>: FAIL <why>"; the script fails when any case fails.
#
# snd-virmidi gives card 0 four virtual ports. Each is a rawmidi device (hw:0,N, which amidi
# and the responder use) and an ALSA sequencer port "VirMIDI 0-N" (which PortMidi sees).
# Bytes written to hw:0,N come out of the sequencer port as input; events sent to the sequencer
# port come out of hw:0,N when read.
program=/opt/tonarix/real_midi

cases="alsa-loopback"
[ -x "$program" ] && cases="$cases $("$program" --list-cases)"
echo "TONARIX-VM-CASES: $cases"

failed=0
report() {  # name, status text
  echo "TONARIX-VM-CASE $1: $2"
  case "$2" in ok) ;; *) failed=1 ;; esac
}

# Waits until process $2 has the input side of rawmidi device hw:0,$1 open and sleeps in its
# poll: snd-virmidi passes bytes on only once the reader has started reading, so the open
# alone is not enough (the receiver must listen before the sender writes).
wait_listening() {
  i=0
  while [ $i -lt 500 ]; do
    if awk -v pid="$2" '/^Input/ { inp = 1 } /^Output/ { inp = 0 }
                        inp && /Owner PID/ && $NF == pid { found = 1 } END { exit !found }' \
         "/proc/asound/card0/midi$1" 2>/dev/null &&
       [ "$(sed 's/.*) //' "/proc/$2/stat" | cut -d' ' -f1)" = S ]; then
      sleep 0.05
      return 0
    fi
    sleep 0.01
    i=$((i + 1))
  done
  echo "nobody listens on hw:0,$1"
  return 1
}

# Starts "amidi -r" on hw:0,$1 into file $2, stopping after $3 idle seconds; waits for it to listen.
start_capture() {
  rm -f "$2"
  amidi -p "hw:0,$1" -r "$2" -t "$3" &
  capture_pid=$!
  wait_listening "$1" "$capture_pid"
}

# Prints the first difference of two files, or nothing when they are equal.
compare() {
  if cmp -s "$1" "$2"; then return 0; fi
  echo "expected $(wc -c < "$1") bytes, got $(wc -c < "$2" 2>/dev/null || echo 0);" \
       "$(cmp "$1" "$2" 2>&1 | head -n 1)"
  return 1
}

# --- alsa-loopback: the VM's ALSA plumbing on its own, before any program of ours runs.
# A SysEx written to hw:0,0 travels through the sequencer ("VirMIDI 0-0" connected to
# "VirMIDI 0-1") and is read back from hw:0,1.
case_alsa_loopback() {
  aconnect -l | grep -q "VirMIDI 0-0" || { echo "no VirMIDI ports: $(aconnect -l | tr '\n' ' ')"; return 1; }
  aconnect "Virtual Raw MIDI 0-0:0" "Virtual Raw MIDI 0-1:0" || { echo "aconnect failed"; return 1; }
  printf '\360\000\040\143\000\003\000\003\000\001\002\003\004\005\006\007\010\011\012\013\014\015\016\017\020\121\122\123\124\125\126\127\130\131\132\133\134\135\136\137\140\161\162\163\174\175\176\177\367' > loop.expected
  start_capture 1 loop.got 2 || return 1
  amidi -p hw:0,0 -s loop.expected || { echo "amidi -s failed"; return 1; }
  wait "$capture_pid"
  aconnect -d "Virtual Raw MIDI 0-0:0" "Virtual Raw MIDI 0-1:0"
  compare loop.expected loop.got
}

run_case() {  # name, function
  out=$("$2" 2>&1)
  rc=$?
  [ -n "$out" ] && echo "$out" | sed "s/^/  [$1] /"
  if [ $rc -eq 0 ]; then report "$1" ok; else report "$1" "FAIL $(echo "$out" | tail -n 1)"; fi
}

echo "--- ALSA sees:"
cat /proc/asound/cards
aconnect -l
amidi -l

run_case alsa-loopback case_alsa_loopback

# The program's own MIDI code with the PortMidi driver; it reports its cases itself.
if [ -x "$program" ]; then
  "$program" || failed=1
fi

exit $failed
