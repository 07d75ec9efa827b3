#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Where no mount namespace can be made, the sandbox says why in one line and
# exits with status 3, and an end-to-end test is skipped with that line
# instead of failing. A stand-in unshare that always fails plays such a
# machine.
#
#   sandbox_refusal_test.sh SANDBOX E2E-TEST-PROGRAM
set -u
sandbox=$1 e2e=$2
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

# An ordinary user in a chroot, where the kernel refuses user namespaces:
# the reason names the chroot. Made as root: a private mount and process
# namespace whose process 1 is outside the chroot, as a machine's init is.
if [ "$(id -u)" = 0 ] && unshare -m -p -f --propagation private true 2>/dev/null; then
  mkdir "$tmp/root"
  # shellcheck disable=SC2016
  unshare -m -p -f --propagation private sh -c '
    mount --rbind / "$1" && mount -t proc proc "$1/proc" &&
      chroot "$1" setpriv --reuid=65534 --regid=65534 --clear-groups "$2" --check' \
    sh "$tmp/root" "$(cd "$(dirname "$sandbox")" && pwd)/$(basename "$sandbox")" >"$tmp/out" 2>"$tmp/err"
  status=$?
  rmdir "$tmp/root"
  [ $status = 3 ] || fail "in a chroot as an ordinary user: exit status $status, wanted 3: $(cat "$tmp/err")"
  grep -q '^sandbox: cannot make a private mount namespace: .*: this process is in a chroot' "$tmp/err" ||
    fail "in a chroot as an ordinary user, the reason is not the chroot: $(cat "$tmp/err")"
else
  echo "sandbox_refusal_test.sh: the chroot case needs root and namespaces; not run"
fi

if [ $failures != 0 ]; then
  cat "$tmp/test"
  exit 1
fi
echo "sandbox_refusal_test.sh: passed"
