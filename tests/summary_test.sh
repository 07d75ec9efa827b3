#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/test's summary for an ordinary user in a chroot, where the kernel
# refuses the user namespaces the sandbox needs, must say honestly what ran.
# The stages run there: build (a few real end-to-end cases of E2E-PROGRAM,
# run by ctest), leak (the real leak check) and box (the real cases of
# VDR-E2E-PROGRAM that need the sandbox, the pictures among them, run as
# scripts/box-test runs them, with GoogleTest's report). Every one of them
# is all skipped for the sandbox, with the reason and its count; none fails
# for it; with CI=true every one fails; and a failed test is the cause, with
# its message. The chroot is made as root in the sandbox's entry (TETHER
# its tether), from a read-only bind of / and a writable copy of
# scripts/test with what the stages run. The builds are stubs (a cmake that
# builds nothing), so that it takes seconds.
#
#   summary_test.sh SOURCE-DIR TETHER E2E-PROGRAM [VDR-E2E-PROGRAM]
#
# Without VDR-E2E-PROGRAM (no VDR to build it against) the box stage runs
# E2E-PROGRAM's cases. Exit status 77: not root, or no sandbox here
# (skipped).
set -u
src=$1
abs() { echo "$(cd "$(dirname "$1")" && pwd -P)/$(basename "$1")"; }
tether=$(abs "$2")
e2e=$(abs "$3")
if [ -n "${4:-}" ]; then
  vdre2e=$(abs "$4")
  boxcases='Hosts/cBothHosts.MainMenuEntryByMode/box_armhf:cPictures.*:Hosts/cPicturesIn.SameAsTheReferences/vdr26'
else
  vdre2e=$e2e
  boxcases='cHostTest.*'
fi
if [ "$(id -u)" != 0 ]; then
  echo "summary_test.sh: the chroot needs root; not run" >&2
  exit 77
fi
if ! why=$("$src/tests/sandbox" --check 2>&1); then
  echo "summary_test.sh: the chroot needs the sandbox's entry: $why" >&2
  exit 77
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-summary-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
# The ordinary user reaches the tree inside it.
chmod 755 "$tmp"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The user's tree: scripts/test as it is, with its presets, the report
# reader, the leak check and the sandbox; the packages are taken as
# installed, and box-test is a stub that runs the box's cases.
tree="$tmp/tree"
mkdir -p "$tree/scripts" "$tree/tests" "$tree/stub" "$tree/build" "$tree/tmp"
cp "$src/scripts/test" "$src/scripts/configure" "$src/scripts/leak-check" "$src/scripts/test-reports" "$src/scripts/presets" \
  "$tree/scripts/"
cp "$src/CMakePresets.json" "$tree/"
cp "$src/tests/sandbox" "$tree/tests/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps"
printf '#!/bin/sh\n# The stub build: configured and built already.\nexit 0\n' >"$tree/stub/cmake"
# The box's cases, run as scripts/box-test runs them: in the sandbox's entry.
cat >"$tree/scripts/box-test" <<EOF
#!/bin/sh
VZ_BOX_BUILD=$tree/build-box exec "$tree/tests/sandbox" --enter --network "$tether" "$vdre2e" --gtest_filter='$boxcases' \${VZ_REPORTS:+--gtest_output=xml:"\$VZ_REPORTS/vdr_e2e_test-box.xml"}
EOF
chmod 755 "$tree/scripts/install-deps" "$tree/stub/cmake" "$tree/scripts/box-test"
# The build tree's tests: a few of the end-to-end cases, as CMake lists them.
cases=$("$e2e" --gtest_list_tests --gtest_filter='cHostTest.*' | sed -n 's/^  \([A-Za-z0-9_]*\).*/cHostTest.\1/p' | head -n 3)
[ "$(printf '%s\n' "$cases" | grep -c .)" = 3 ] || { echo "summary_test.sh: $e2e lists no three cHostTest cases"; exit 1; }
for c in $cases; do
  printf 'add_test([=[e2e.%s]=] %s [==[--gtest_filter=%s]==])\n' "$c" "$e2e" "$c"
  printf 'set_tests_properties([=[e2e.%s]=] PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n' "$c"
done >"$tree/build/CTestTestfile.cmake"
cp "$tree/build/CTestTestfile.cmake" "$tmp/skipped.cmake"
# A failed test beside them, with GoogleTest's way of saying why.
{
  cat "$tmp/skipped.cmake"
  printf 'add_test(planted.failure sh -c "echo %s; echo %s; exit 1")\n' \
    "'/src/tests/x_test.cpp:12: Failure'" "'Expected equality of these values: 1 and 2'"
} >"$tmp/failed.cmake"
chown -R 65534:65534 "$tree"

# run NAME ENV... -- STAGE...: scripts/test as user 65534 in the chroot;
# its terminal output in $tmp/NAME.out, its status in $tmp/NAME.status.
run() {
  name=$1
  shift
  mkdir -p "$tmp/root"
  "$src/tests/sandbox" --enter "$tether" "$src/tests/ordinary-chroot" "$tmp/root" --writable "$tree" \
    --reach "$(cd "$src" && pwd -P)" --reach "$(dirname "$e2e")" --reach "$(dirname "$vdre2e")" --reach "$(dirname "$tether")" \
    env -i PATH="$tree/stub:/usr/local/bin:/usr/bin:/bin" HOME="$tree" TMPDIR="$tree/tmp" LANG=C.UTF-8 \
    "$@" >"$tmp/$name.out" 2>&1
  echo $? >"$tmp/$name.status"
  rmdir "$tmp/root"
}
summary() { sed -n '/^=== summary$/,$p' "$tmp/$1.out"; }
# has RUN REGEX WHAT: the summary of RUN has a line matching REGEX.
has() {
  summary "$1" | grep -Eq -- "$2" || fail "$1: $3"
}
why='sandbox: cannot make a private mount namespace: .*this process is in a chroot'
# The box's cases are skipped with the line of the entry, which is refused as well.
whybox='sandbox: cannot make a private mount and network namespace: .*this process is in a chroot'
nbox=$("$vdre2e" --gtest_list_tests --gtest_filter="$boxcases" | grep -c '^  ')

# Not on CI: each stage is all skipped for the sandbox, says so with its
# counts and the reason, and fails for none of it.
run plain JOBS=2 "$tree/scripts/test" build leak box
[ "$(cat "$tmp/plain.status")" = 0 ] || fail "plain: scripts/test failed where every test was skipped"
for row in "build 3 3 tests" "leak 1 1 test" "box $nbox $nbox tests"; do
  set -- $row
  has plain "^$1 +skipped: $2 $4: 0 passed, 0 failed, $3 skipped, nothing of it ran \([0-9]+ s\)$" \
    "the $1 stage does not say skipped: $2 $4: 0 passed, 0 failed, $3 skipped"
  reason=$why
  [ "$1" != box ] || reason=$whybox
  [ "$(grep -c "$reason" "$tree/build-logs/$1.skipped" 2>/dev/null)" = "$2" ] ||
    fail "plain: build-logs/$1.skipped does not name its $2 $4 with the reason"
done
has plain "^ +skipped 3: $why" "no one line for the build stage's reason with its count 3"
has plain "^ +skipped $nbox: $whybox" "no one line for the box stage's reason with its count $nbox"
summary plain | grep -Eq 'FAILED|cause:|valgrind' && fail "plain: a stage failed or blamed something for the sandbox"
summary plain | grep -Eq '^[a-z0-9]+ +passed' && fail "plain: a stage says passed"
has plain '^no stage failed, but nothing of these ran: build leak box$' "the verdict does not name the stages that did not run"
[ "$(tail -n 1 "$tmp/plain.out")" = "tests: 0 passed, 0 failed, $((3 + 1 + nbox)) skipped" ] ||
  fail "plain: the last line: $(tail -n 1 "$tmp/plain.out")"

# On CI: every all-skipped stage fails, box included.
run ci CI=true JOBS=2 "$tree/scripts/test" build leak box
[ "$(cat "$tmp/ci.status")" != 0 ] || fail "ci: scripts/test passed with all cases of its stages skipped"
for stage in build leak box; do
  has ci "^$stage +FAILED: [0-9]+ tests?: 0 passed, 0 failed, [0-9]+ skipped, all skipped; on CI every test must run" \
    "the all-skipped $stage stage did not fail saying so"
done
has ci "^ +skipped 3: $why" "no line for the build stage's reason"
[ "$(tail -n 2 "$tmp/ci.out" | head -n 1)" = "some stage failed: see its log" ] || fail "ci: the verdict: $(tail -n 2 "$tmp/ci.out")"

# A stage beside the next one (types, which only builds): it starts, the
# next one starts before it ends, each keeps its own log, and the results
# come in the table's order.
run beside JOBS=2 "$tree/scripts/test" types build
[ "$(cat "$tmp/beside.status")" = 0 ] || fail "beside: scripts/test failed"
order=$(grep -n -E '^(=== (types|build):|types +passed|build +skipped)' "$tmp/beside.out" | sed -n '1,4s/^\([0-9]*\):\(=== \)\{0,1\}\([a-z]*\).*/\3/p' | tr '\n' ' ')
[ "$order" = "types build types build " ] ||
  fail "beside: types did not run beside build: the headers and results came as: $order"
grep -q 'the whole tree builds as' "$tree/build-logs/types.log" 2>/dev/null || fail "beside: build-logs/types.log has not the types stage's last line"
grep -q 'the whole tree builds as' "$tree/build-logs/build.log" 2>/dev/null && fail "beside: the types stage wrote into build-logs/build.log"
summary beside | grep -E '^(types|build) ' | cut -c 1-6 | tr -d ' \n' | grep -qx typesbuild ||
  fail "beside: the summary does not give types, then build"

# A failed test: the stage fails, the cause is that test with its message,
# and the skipped ones are still counted by reason.
cp "$tmp/failed.cmake" "$tree/build/CTestTestfile.cmake"
run failed JOBS=2 "$tree/scripts/test" build
[ "$(cat "$tmp/failed.status")" != 0 ] || fail "failed: scripts/test passed with a failed test"
has failed '^build +FAILED: 4 tests: 0 passed, 1 failed, 3 skipped \([0-9]+ s\)$' "the build stage's figures are not 4 tests: 0 passed, 1 failed, 3 skipped"
has failed '^ +cause: planted\.failure: x_test\.cpp:12: Expected equality of these values: 1 and 2$' \
  "the cause does not name the failed test and its message"
has failed '^ +failed: planted\.failure$' "the failed test is not listed"
has failed "^ +skipped 3: $why" "the skipped tests are not counted by reason beside the failure"

if [ $failures != 0 ]; then
  for r in plain ci beside failed; do
    echo "--- scripts/test ($r), status $(cat "$tmp/$r.status"):"
    cat "$tmp/$r.out"
  done
  exit 1
fi
echo "summary_test.sh: passed"
