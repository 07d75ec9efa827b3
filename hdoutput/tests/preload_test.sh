#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The HD output operations in a program without a simulator of its own,
# with libpixmemsim.so preloaded, as the host program runs them.
# usage: preload_test.sh HDPROBE LIBPIXMEMSIM PIXMEMCTL
# VZ_EMULATOR, when set, is the command that runs the target's programs.
set -u
probe=$1 lib=$2 ctl=$3
emu=${VZ_EMULATOR:-}
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
export PIXMEMSIM_DIR="$dir"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# A target program ($emu is a list of words on purpose).
run() { $emu "$@"; }
# A target program with the simulator preloaded; the emulator itself does
# not get it.
preload() {
  if [ -n "$emu" ]; then
    QEMU_SET_ENV="LD_PRELOAD=$lib" $emu "$@"
  else
    LD_PRELOAD="$lib" "$@"
  fi
}
expect() { # expect WHAT GOT WANTED
  [ "$2" = "$3" ] || fail "$1: got '$2', wanted '$3'"
}

run "$ctl" init || fail "pixmemctl init"
out=$(preload "$probe" switch alpha 77 full 2>&1) || fail "probe exit status $?: $out"
case $out in
  "HOST: Mapped ID 1, phys 0x7e00a40 to "*) ;;
  *) fail "no mapping line first: $out" ;;
esac
case $out in
  *"switching off autoformat"*"SetAlpha: 77"*) ;;
  *) fail "progress lines missing: $out" ;;
esac
expect osd_alpha "$(run "$ctl" get osd_alpha)" 77
expect placement "$(run "$ctl" get placement)" 0
expect c_w "$(run "$ctl" get c_w)" 1920
expect autoformat "$(run "$ctl" get autoformat)" 0
expect osd_counter "$(run "$ctl" get osd_counter)" 2
expect "request log" "$(run "$ctl" log | sed 's/ -> .*//')" "open /dev/pixmem flags=0x2
info 0xc0046401 id=1
select 0xc0046402 id=1
mmap len=0x2000 off=0x0 id=1"

# Without PIXMEMSIM_DIR the simulator passes the open on: no device.
if [ -n "$emu" ]; then
  out=$(env -u PIXMEMSIM_DIR QEMU_SET_ENV="LD_PRELOAD=$lib" $emu "$probe" alpha 1 2>&1)
else
  out=$(env -u PIXMEMSIM_DIR LD_PRELOAD="$lib" "$probe" alpha 1 2>&1)
fi
status=$?
expect "status without device" "$status" 1
expect "output without device" "$out" "Error: pixmem driver not loaded!"

if [ "$failures" -ne 0 ]; then
  echo "preload test: $failures checks failed"
  exit 1
fi
echo "preload test: all checks passed"
