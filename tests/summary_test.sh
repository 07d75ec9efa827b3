#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/test's summary for an ordinary user in a chroot, where the kernel
# refuses the user namespaces the sandbox needs: two stages run there, the
# build stage's end-to-end cases (all skipped) and the leak check (failed),
# and the summary must say so honestly. The chroot is made as root in a
# mount and process namespace of its own, from a read-only bind of / and a
# writable copy of scripts/test with what the two stages run. The build is
# a stub (a cmake that builds nothing, and a test list of a few real
# end-to-end cases of E2E-PROGRAM), so that it takes seconds.
#
#   summary_test.sh SOURCE-DIR E2E-PROGRAM
#
# Exit status 77: not root, or no namespaces here (skipped).
set -u
src=$1
e2e=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
if [ "$(id -u)" != 0 ] || ! unshare -m -p -f --propagation private true 2>/dev/null; then
  echo "summary_test.sh: the chroot needs root and mount and process namespaces; not run" >&2
  exit 77
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-summary-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
# The ordinary user reaches the tree inside it.
chmod 755 "$tmp"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The user's tree: scripts/test as it is, its configure, the leak check and the sandbox;
# the packages are taken as installed.
tree="$tmp/tree"
mkdir -p "$tree/scripts" "$tree/tests" "$tree/stub" "$tree/build" "$tree/tmp"
cp "$src/scripts/test" "$src/scripts/configure" "$src/scripts/leak-check" "$tree/scripts/"
cp "$src/tests/sandbox" "$tree/tests/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps"
printf '#!/bin/sh\n# The stub build: configured and built already.\nexit 0\n' >"$tree/stub/cmake"
chmod 755 "$tree/scripts/install-deps" "$tree/stub/cmake"
# The build tree's tests: a few of the end-to-end cases, as CMake lists them.
cases=$("$e2e" --gtest_list_tests --gtest_filter='cHostTest.*' | sed -n 's/^  \([A-Za-z0-9_]*\).*/cHostTest.\1/p' | head -n 3)
[ "$(printf '%s\n' "$cases" | grep -c .)" = 3 ] || { echo "summary_test.sh: $e2e lists no three cHostTest cases"; exit 1; }
for c in $cases; do
  printf 'add_test([=[e2e.%s]=] %s [==[--gtest_filter=%s]==])\n' "$c" "$e2e" "$c"
  printf 'set_tests_properties([=[e2e.%s]=] PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n' "$c"
done >"$tree/build/CTestTestfile.cmake"
chown -R 65534:65534 "$tree"

# run NAME ENV... -- STAGE...: scripts/test as user 65534 in the chroot;
# its terminal output in $tmp/NAME.out, its status in $tmp/NAME.status.
run() {
  name=$1
  shift
  mkdir -p "$tmp/root"
  # shellcheck disable=SC2016
  unshare -m -p -f --propagation private sh -c '
    root=$1 tree=$2
    shift 2
    mount --rbind / "$root" && mount -o remount,bind,ro "$root" && mount --bind "$tree" "$root$tree" &&
      mount -t proc proc "$root/proc" &&
      chroot "$root" setpriv --reuid=65534 --regid=65534 --clear-groups \
        env -i PATH="$tree/stub:/usr/local/bin:/usr/bin:/bin" HOME="$tree" TMPDIR="$tree/tmp" LANG=C.UTF-8 \
        "$@"' sh "$tmp/root" "$tree" "$@" >"$tmp/$name.out" 2>&1
  echo $? >"$tmp/$name.status"
  rmdir "$tmp/root"
}
summary() { sed -n '/^=== summary$/,$p' "$tmp/$1.out"; }
# N: the count of cases.
n=3

# Not on CI: the build stage was all skipped, the leak stage failed.
run plain JOBS=2 "$tree/scripts/test" build leak
s=$(summary plain)
[ "$(cat "$tmp/plain.status")" != 0 ] || fail "scripts/test passed with a failed stage"
printf '%s\n' "$s" | grep -Eq "^build +skipped +$n of $n, because sandbox: cannot make a private mount namespace: .*: this process is in a chroot" ||
  fail "the build stage does not say skipped: $n of $n, because of the chroot"
printf '%s\n' "$s" | grep -q 'passed' && fail "the summary says passed"
printf '%s\n' "$s" | grep -Eq '^leak +FAILED ' || fail "the leak stage did not fail"
printf '%s\n' "$s" | grep -Eq '^ +cause: sandbox: cannot make a private mount namespace: .*: this process is in a chroot' ||
  fail "the leak stage's cause is not the sandbox in the chroot"
printf '%s\n' "$s" | grep -q 'valgrind' && fail "the summary blames valgrind"
printf '%s\n' "$s" | grep -Eq "^ +skipped $n: sandbox: cannot make a private mount namespace: .*chroot" ||
  fail "no one line for the reason with its count $n"
[ "$(grep -c '^e2e\.cHostTest\.' "$tree/build-logs/build.skipped" 2>/dev/null)" = $n ] ||
  fail "build-logs/build.skipped does not name the $n cases"
[ "$(tail -n 1 "$tmp/plain.out")" = "some stage failed: see its log" ] || fail "the last line: $(tail -n 1 "$tmp/plain.out")"

# On CI: an all-skipped stage fails.
run ci CI=true JOBS=2 "$tree/scripts/test" build
s=$(summary ci)
[ "$(cat "$tmp/ci.status")" != 0 ] || fail "with CI=true, scripts/test passed with all cases of a stage skipped"
printf '%s\n' "$s" | grep -Eq "^build +FAILED +all skipped: $n of $n, because sandbox: .*chroot.*\(on CI every test must run\)" ||
  fail "with CI=true, the all-skipped build stage did not fail saying so"
printf '%s\n' "$s" | grep -Eq "^ +skipped $n: sandbox: .*chroot" || fail "with CI=true, no line for the reason"

if [ $failures != 0 ]; then
  for r in plain ci; do
    echo "--- scripts/test ($r), status $(cat "$tmp/$r.status"):"
    cat "$tmp/$r.out"
  done
  exit 1
fi
echo "summary_test.sh: passed"
