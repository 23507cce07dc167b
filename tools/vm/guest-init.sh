#!/bin/busybox sh
# /init of the test VM: mounts the kernel file systems, loads the sound modules, runs the cases
# and powers off. Whatever happens, the guest ends: a watchdog powers it off if the cases hang.
/bin/busybox --install -s /bin
export PATH=/bin:/sbin:/usr/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
exec </dev/console >/dev/console 2>&1

power_off() {
  sync
  poweroff -f
  # poweroff should not return; if it does, a panic with panic=-1 and -no-reboot ends qemu too.
  echo o > /proc/sysrq-trigger
  sleep 5
  exit 1
}

watchdog_seconds=$(cat /opt/tonarix/watchdog-seconds 2>/dev/null || echo 300)
(
  sleep "$watchdog_seconds"
  echo "TONARIX-VM-WATCHDOG: the cases did not finish within $watchdog_seconds s"
  power_off
) &

echo "TONARIX-VM-BOOTED: $(uname -r)"
# snd-seq-dummy ("Midi Through") is left for the program to load: it checks that a port
# appearing while it runs is found by a refresh.
for m in snd-seq snd-virmidi; do
  modprobe "$m" || echo "TONARIX-VM-MODULE $m: could not be loaded"
done
# The ALSA device nodes appear through devtmpfs; give the driver a moment to register them.
for i in 1 2 3 4 5 6 7 8 9 10; do
  [ -e /dev/snd/seq ] && [ -e /dev/snd/midiC0D0 ] && break
  sleep 0.2
done

cd /tmp
if sh /opt/tonarix/guest-cases.sh; then
  echo "TONARIX-VM-RESULT: PASS"
else
  echo "TONARIX-VM-RESULT: FAIL"
fi
power_off
