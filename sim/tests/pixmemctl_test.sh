#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# pixmemctl as a person or a script uses it.
# usage: pixmemctl_test.sh PIXMEMCTL
# VZ_EMULATOR, when set, is the command that runs the target's programs.
set -u
ctl=$1
emu=${VZ_EMULATOR:-}
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# pixmemctl on the test's directory ($emu is a list of words on purpose).
ctl() { $emu "$ctl" -d "$dir/sim" "$@"; }
# ctl_in DIR ARGS...: pixmemctl on another directory.
ctl_in() { d=$1; shift; $emu "$ctl" -d "$d" "$@"; }
expect() { # expect WHAT GOT WANTED
  [ "$2" = "$3" ] || fail "$1: got '$2', wanted '$3'"
}
# bad_use ARGS...: exit 2 and one line "pixmemctl: ..." on standard error.
bad_use() {
  err=$(ctl "$@" 2>&1 >/dev/null)
  status=$?
  expect "exit status of '$*'" "$status" 2
  case $err in
    "pixmemctl: "*) ;;
    *) fail "message of '$*': $err" ;;
  esac
  expect "lines of the message of '$*'" "$(printf '%s\n' "$err" | wc -l)" 1
}

ctl init || fail init
expect "show" "$(ctl show)" "area 1: phys 0x07e00a40 size 0x1000 flags 0x3 kernel_mem 0xc7e00a40 window 0x2000 at 0xa40
  w              0x018 1920
  h              0x01c 1080
  format_counter 0x038 0
  autoformat     0x040 1
  c_w            0x044 720
  c_h            0x048 576
  osd_counter    0x79c 0
  osd_alpha      0x7ec 255
  placement      0x7f4 -1
  placement2     0x7f8 -1"

ctl set osd_alpha 0x80 || fail "set osd_alpha"
expect "get after set" "$(ctl get osd_alpha)" 128
ctl set placement -1 && ctl set format_counter 0xffffffff || fail "set negative"
expect "negative" "$(ctl get placement)" -1
expect "all ones" "$(ctl get format_counter)" -1
# The file holds little-endian words: osd_alpha 0x80 at 0xa40 + 0x7ec.
expect "file bytes" "$(od -An -tx1 -j $((0xa40 + 0x7ec)) -N4 "$dir/sim/area1" | tr -d ' ')" 80000000

ctl move 1 0x07f00ff0 || fail move
ctl resize 1 0x2000 || fail resize
expect "moved" "$(ctl show 1 | head -n 1)" "area 1: phys 0x07f00ff0 size 0x2000 flags 0x3 kernel_mem 0xc7f00ff0 window 0x3000 at 0xff0"
expect "moved value" "$(ctl get osd_alpha)" 128
expect "window file" "$(wc -c < "$dir/sim/area1" | tr -d ' ')" 12288

ctl fail mmap || fail "fail mmap"
expect "fail file" "$(cat "$dir/sim/fail")" mmap
ctl fail none || fail "fail none"
expect "log" "$(ctl log)" ""

bad_use
bad_use frobnicate
bad_use get
bad_use get nonsense
bad_use set w
bad_use set w twelve
bad_use set w 0x100000000
bad_use move 1
bad_use move one 0x1000
bad_use resize 1 0
bad_use fail sometimes
bad_use show 1 2
err=$($emu "$ctl" -d 2>&1)
expect "-d without a directory" "$?" 2
err=$(env -u PIXMEMSIM_DIR $emu "$ctl" show 2>&1)
expect "no directory" "$?" 2
expect "no directory message" "$err" "pixmemctl: no state directory: give -d DIR or set PIXMEMSIM_DIR"

err=$(ctl show 5 2>&1)
expect "unknown area" "$?" 1
expect "unknown area message" "$err" "pixmemctl: area 5: no such area"

# A command that only looks makes nothing where there is no state.
for cmd in show areas "get w" log; do
  # shellcheck disable=SC2086
  err=$(ctl_in "$dir/none" $cmd 2>&1)
  expect "exit status of '$cmd' without a state" "$?" 1
  expect "message of '$cmd' without a state" "$err" \
    "pixmemctl: $dir/none: no simulator state here (pixmemctl -d DIR init makes one)"
  [ ! -e "$dir/none" ] || fail "'$cmd' without a state made $dir/none"
done
# A command that changes the state makes a fresh one first; PIXMEMSIM_DIR names it.
PIXMEMSIM_DIR="$dir/other" $emu "$ctl" set osd_alpha 7 || fail "set in a fresh directory"
expect "fresh directory" "$(PIXMEMSIM_DIR="$dir/other" $emu "$ctl" get w)" 1920
expect "fresh directory's changed field" "$(PIXMEMSIM_DIR="$dir/other" $emu "$ctl" get osd_alpha)" 7

# --help prints the usage on standard output and succeeds.
for opt in -h --help; do
  out=$($emu "$ctl" $opt 2>&1)
  expect "exit status of $opt" "$?" 0
  case $out in
    "usage: pixmemctl [-d DIR] init | show"*) ;;
    *) fail "$opt does not print the usage: $out" ;;
  esac
done
bad_use --help extra

if [ "$failures" -ne 0 ]; then
  echo "pixmemctl test: $failures checks failed"
  exit 1
fi
echo "pixmemctl test: all checks passed"
