#!/usr/bin/env bash
# Proves the real MIDI path on real ALSA ports: boots a Debian kernel under qemu (TCG, no KVM
# needed) with a small busybox initramfs that loads snd-seq and snd-virmidi, runs the guest
# cases against ALSA's own tools, and fails unless every expected case reports "ok".
#
#   run-vm-tests.sh [--program PATH] [--with PATH]... [--work DIR] [--expect CASE]...
#
#   --program PATH  the test program to run in the guest (real_midi); without it only the
#                   ALSA loopback case runs
#   --with PATH     another program the cases use (tonarix-cli), put beside it in the guest
#   --work DIR      where the kernel package, the initramfs and the serial log are kept
#                   (default: ${XDG_CACHE_HOME:-~/.cache}/tonarix-vm)
#   --expect CASE   a case that must report "ok" (repeatable; the guest's own list is
#                   checked as well, so a case that never ran is a failure)
#
# Packages it needs are installed only when missing. The host kernel is left alone: the guest
# kernel is unpacked from its .deb into the work folder, never installed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=""
extra=()
work="${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/tonarix-vm"
expect=(alsa-loopback)
host_timeout=${TONARIX_VM_TIMEOUT:-600}     # seconds for the whole boot, host side
guest_timeout=${TONARIX_VM_GUEST_TIMEOUT:-420}  # guest watchdog, seconds after /init starts

while [ $# -gt 0 ]; do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --with) extra+=("$2"); shift 2 ;;
    --work) work=$2; shift 2 ;;
    --expect) expect+=("$2"); shift 2 ;;
    *) echo "run-vm-tests: unknown argument $1" >&2; exit 2 ;;
  esac
done

log() { echo "run-vm-tests: $*" >&2; }
fail() { log "FAIL: $*"; exit 1; }

mkdir -p "$work"
work=$(cd "$work" && pwd)
if [ -n "$program" ]; then
  [ -x "$program" ] || fail "test program $program is missing or not executable"
  program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
  # Every case the program knows must report, whatever the guest manages to announce.
  read -r -a program_cases <<< "$("$program" --list-cases)"
  [ ${#program_cases[@]} -gt 0 ] || fail "$program lists no cases"
  expect+=("${program_cases[@]}")
fi

# ---------------------------------------------------------------------------------------------
# Host packages: only when something is missing, and with a lock wait (another install may run).
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
apt_updated=0
apt_update() {
  if [ $apt_updated -eq 0 ]; then
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update >&2
    apt_updated=1
  fi
}
needed=(qemu-system-x86 busybox-static alsa-utils cpio kmod gzip)
missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}" >&2
fi

# ---------------------------------------------------------------------------------------------
# Guest kernel: the versioned package that linux-image-amd64 currently depends on, unpacked
# into the work folder. A cached unpacked kernel is reused while its version is current.
kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null |
    awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ { print $2; exit }'
}
pkg=$(kernel_package || true)
if [ -z "$pkg" ]; then
  apt_update
  pkg=$(kernel_package || true)
fi
if [ -z "$pkg" ]; then
  # No package index at all (offline): fall back to a kernel unpacked earlier.
  pkg=$(ls -1 "$work/kernel" 2>/dev/null | sort -V | tail -n 1 || true)
  [ -n "$pkg" ] || fail "cannot find the versioned package behind linux-image-amd64"
  log "no package index; using the cached $pkg"
fi
kroot="$work/kernel/$pkg"
if [ ! -f "$kroot/.unpacked" ]; then
  log "fetching $pkg"
  rm -rf "$kroot" "$work/download"
  mkdir -p "$work/download" "$kroot"
  # _apt cannot write into root-owned folders; the download then runs unsandboxed, which is fine.
  (cd "$work/download" && apt-get download "$pkg" >&2 2>/dev/null || apt-get download "$pkg" >&2)
  dpkg-deb -x "$work/download/${pkg}"_*.deb "$kroot"
  rm -rf "$work/download"
  touch "$kroot/.unpacked"
fi
kver=$(ls -1 "$kroot/lib/modules" | head -n 1)
vmlinuz="$kroot/boot/vmlinuz-$kver"
[ -f "$vmlinuz" ] || fail "no kernel image in $kroot"

# ---------------------------------------------------------------------------------------------
# Initramfs.
stage="$work/initramfs"
rm -rf "$stage"
mkdir -p "$stage"/{bin,sbin,etc,proc,sys,dev,tmp,run,root,usr/bin,usr/share/alsa,opt/tonarix,lib/modules}

cp /bin/busybox "$stage/bin/busybox"

# Copies a file with every shared library ldd lists for it, each at the path the loader asks for.
copy_with_libs() {
  local file=$1 dest=$2
  mkdir -p "$(dirname "$stage$dest")"
  cp -L "$file" "$stage$dest"
  ldd "$file" | awk '/=>/ { if ($3 ~ /^\//) print $3; next } $1 ~ /^\// { print $1 }' |
    while read -r lib; do
      if [ ! -e "$stage$lib" ]; then
        mkdir -p "$(dirname "$stage$lib")"
        cp -L "$lib" "$stage$lib"
      fi
    done
}
for tool in amidi aseqdump aconnect aplaymidi; do
  copy_with_libs "/usr/bin/$tool" "/usr/bin/$tool"
done
# Without alsa.conf the library finds no device at all.
cp /usr/share/alsa/alsa.conf "$stage/usr/share/alsa/alsa.conf"

# Sound modules and what they depend on, resolved by kmod against the guest kernel's tree.
mods=(snd-seq snd-virmidi snd-seq-dummy)
mkdir -p "$stage/lib/modules/$kver"
cp "$kroot/lib/modules/$kver"/modules.{order,builtin,builtin.modinfo} "$stage/lib/modules/$kver/" 2>/dev/null || true
depmod -b "$kroot" "$kver"
for m in "${mods[@]}"; do
  modprobe -d "$kroot" -S "$kver" --show-depends "$m" | awk '$1 == "insmod" { print $2 }'
done | sort -u | while read -r ko; do
  rel=${ko#"$kroot"}
  mkdir -p "$(dirname "$stage$rel")"
  cp "$ko" "$stage$rel"
done
depmod -b "$stage" "$kver"

install -m 0755 "$here/guest-init.sh" "$stage/init"
install -m 0755 "$here/guest-cases.sh" "$stage/opt/tonarix/guest-cases.sh"
echo "$guest_timeout" > "$stage/opt/tonarix/watchdog-seconds"
if [ -n "$program" ]; then
  copy_with_libs "$program" /opt/tonarix/real_midi
fi
for x in ${extra[@]+"${extra[@]}"}; do
  [ -x "$x" ] || fail "$x is missing or not executable"
  copy_with_libs "$x" "/opt/tonarix/$(basename "$x")"
done

initrd="$work/initramfs.cpio.gz"
(cd "$stage" && find . -print0 | cpio --null -o -H newc --quiet | gzip -1) > "$initrd"

# ---------------------------------------------------------------------------------------------
# Boot. The serial console is the only channel back; CRs are stripped before it is read.
rawlog="$work/serial.raw"
serial="$work/serial.log"
log "booting $kver (initramfs $(du -k "$initrd" | cut -f1) KiB)"
start=$(date +%s)
set +e
timeout --kill-after=10 "$host_timeout" qemu-system-x86_64 -accel tcg -m 512 -smp 1 \
  -kernel "$vmlinuz" -initrd "$initrd" \
  -append "console=ttyS0 panic=-1 quiet loglevel=3" \
  -nographic -no-reboot -net none -monitor none -serial stdio </dev/null >"$rawlog" 2>&1
qemu_rc=$?
set -e
tr -d '\r' < "$rawlog" > "$serial"
log "qemu finished with $qemu_rc after $(( $(date +%s) - start )) s; serial log: $serial"
cat "$serial"

[ $qemu_rc -eq 124 ] && fail "the VM did not power off within $host_timeout s"
grep -q '^TONARIX-VM-WATCHDOG' "$serial" && fail "the guest watchdog fired"

result=$(grep -E '^TONARIX-VM-RESULT: ' "$serial" | tail -n 1 || true)
[ -n "$result" ] || fail "no result marker on the serial console"

status=0
# Every case the guest announced and every case the caller expects must report ok.
announced=$(sed -n 's/^TONARIX-VM-CASES: //p' "$serial" | tail -n 1)
for c in $(printf '%s\n' $announced "${expect[@]}" | awk '!seen[$0]++'); do
  if grep -qE "^TONARIX-VM-CASE $c: ok\$" "$serial"; then
    :
  elif grep -qE "^TONARIX-VM-CASE $c: " "$serial"; then
    log "case $c failed"; status=1
  else
    log "case $c did not report"; status=1
  fi
done
if grep -qE '^TONARIX-VM-CASE [^:]+: FAIL' "$serial"; then status=1; fi
[ "$result" = "TONARIX-VM-RESULT: PASS" ] || { log "guest says: $result"; status=1; }
if [ $status -ne 0 ]; then
  fail "see the cases above"
fi
log "PASS"
