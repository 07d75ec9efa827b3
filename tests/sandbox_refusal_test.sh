#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Where no mount namespace can be made, the sandbox says why in one line and
# exits with status 3, and an end-to-end test is skipped with that line
# instead of failing. The sandbox's entry runs its command all the same,
# without namespaces, with that line in SANDBOX_REFUSED, and the cases in it
# that need them (the real VDRs' too) are skipped with it; so are the real
# VDRs' cases of a program run outside the entry, with the entry named. A
# stand-in unshare that always fails plays such a machine.
#
#   sandbox_refusal_test.sh SANDBOX TETHER E2E-TEST-PROGRAM [VDR-E2E-TEST-PROGRAM]
set -u
sandbox=$1 tether=$2 e2e=$3 vdre2e=${4:-}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-refusal-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf '#!/bin/sh\necho "unshare: unshare failed: Operation not permitted" >&2\nexit 1\n' > "$tmp/unshare"
chmod 755 "$tmp/unshare"

PATH="$tmp:$PATH" "$sandbox" --check >"$tmp/out" 2>"$tmp/err"
status=$?
[ $status = 3 ] || fail "exit status $status, wanted 3"
[ ! -s "$tmp/out" ] || fail "standard output: $(cat "$tmp/out")"
[ "$(wc -l < "$tmp/err")" = 1 ] || fail "not one line on standard error: $(cat "$tmp/err")"
grep -q '^sandbox: cannot make a private mount namespace: .*unshare' "$tmp/err" || fail "message: $(cat "$tmp/err")"

# The same refusal, seen by a test of the harness: skipped, with the line.
PATH="$tmp:$PATH" "$e2e" --gtest_filter=cHostTest.EachChoiceMakesANewSession >"$tmp/test" 2>&1
status=$?
[ $status = 0 ] || fail "the end-to-end test failed (status $status) instead of being skipped"
grep -q '^\[  SKIPPED \] cHostTest.EachChoiceMakesANewSession' "$tmp/test" || fail "the test was not skipped"
grep -qF "$(cat "$tmp/err")" "$tmp/test" || fail "the skipped test does not give the sandbox's reason"
[ -z "$(ls "$tmp" | grep -v '^unshare$\|^out$\|^err$\|^test$')" ] || fail "files were made: $(ls "$tmp")"

# The entry, refused: its command runs as it is, told why by the line that
# --check gives, and its exit status is the command's.
PATH="$tmp:$PATH" "$sandbox" --check --network 2>"$tmp/err"
line=$(cat "$tmp/err")
echo "$line" | grep -Eq '^sandbox: cannot make a private mount and network namespace: .*unshare (-U -r )?-m -n' ||
  fail "--check --network: $line"
# shellcheck disable=SC2016
TMPDIR=$tmp PATH="$tmp:$PATH" "$sandbox" --enter --network "$tether" \
  sh -c 'printf "%s\n" "$SANDBOX_REFUSED" >"$0/refused"; echo "$TMPDIR" >"$0/tmpdir"; exit 7' "$tmp" 2>"$tmp/err"
status=$?
[ $status = 7 ] || fail "the refused entry: exit status $status, wanted the command's 7: $(cat "$tmp/err")"
[ "$(cat "$tmp/refused" 2>/dev/null)" = "$line" ] ||
  fail "the refused entry's SANDBOX_REFUSED is not the line of --check --network: $(cat "$tmp/refused" 2>/dev/null)"
[ "$(cat "$tmp/tmpdir" 2>/dev/null)" = "$tmp" ] || fail "the refused entry made a directory: $(cat "$tmp/tmpdir" 2>/dev/null)"
[ ! -s "$tmp/err" ] || fail "the refused entry said: $(cat "$tmp/err")"
rm -f "$tmp/refused" "$tmp/tmpdir"

# skipped_with WHAT LINE PROGRAM CASE ENTRY...: CASE of PROGRAM, run after
# the words ENTRY, is skipped, not failed, with LINE.
skipped_with() {
  what=$1 why=$2 program=$3 c=$4
  shift 4
  "$@" "$program" --gtest_filter="$c" >"$tmp/test" 2>&1
  status=$?
  [ $status = 0 ] || fail "$what: $c failed (status $status) instead of being skipped"
  grep -q "^\[  SKIPPED \] $c" "$tmp/test" || fail "$what: $c was not skipped"
  grep -qF -- "$why" "$tmp/test" || fail "$what: $c skipped without the reason \"$why\""
}
refused="env PATH=$tmp:$PATH $sandbox --enter --network $tether"
# shellcheck disable=SC2086
skipped_with "in the refused entry" "$line" "$e2e" cHostTest.EachChoiceMakesANewSession $refused
if [ -n "$vdre2e" ]; then
  for c in cRealVdrNetwork.OnlyTheStarterReachesIt Hosts/cBothHosts.MainMenuEntryByMode/vdr; do
    # shellcheck disable=SC2086
    skipped_with "in the refused entry" "$line" "$vdre2e" "$c" $refused
  done
  # Outside the entry, where the sandbox itself can be made: the network is missing.
  if "$sandbox" --check 2>/dev/null; then
    skipped_with "outside the entry" "not in a network of its own: run it in the sandbox's entry" \
      "$vdre2e" cRealVdrNetwork.OnlyTheStarterReachesIt env
  fi
fi

# An ordinary user in a chroot, where the kernel refuses user namespaces:
# the reason names the chroot. Made as root in the sandbox's entry, whose
# mount namespace is private and whose process 1 is outside the chroot, as
# a machine's init is.
if [ "$(id -u)" = 0 ] && "$sandbox" --check 2>/dev/null; then
  mkdir "$tmp/root"
  here=$(cd "$(dirname "$sandbox")" && pwd -P)
  "$sandbox" --enter "$tether" "$here/ordinary-chroot" "$tmp/root" --reach "$here" \
    "$here/$(basename "$sandbox")" --check >"$tmp/out" 2>"$tmp/err"
  status=$?
  rmdir "$tmp/root"
  [ $status = 3 ] || fail "in a chroot as an ordinary user: exit status $status, wanted 3: $(cat "$tmp/err")"
  grep -q '^sandbox: cannot make a private mount namespace: .*: this process is in a chroot' "$tmp/err" ||
    fail "in a chroot as an ordinary user, the reason is not the chroot: $(cat "$tmp/err")"
else
  echo "sandbox_refusal_test.sh: the chroot case needs root and the sandbox's entry; not run"
fi

if [ $failures != 0 ]; then
  cat "$tmp/test"
  exit 1
fi
echo "sandbox_refusal_test.sh: passed"
