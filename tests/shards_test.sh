#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# tests/vdr/shards runs a GoogleTest program's cases in shards side by side:
# with a real program every case runs once in all, each shard leaves its
# report, and its status is 0; a shard that fails makes it fail and its
# output is shown.
#
#   shards_test.sh SOURCE-DIR GTEST-PROGRAM
set -u
top=$1 program=$2
shards=$top/tests/vdr/shards
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-shards-test-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
failed=0
fail() { echo "FAIL: shards_test.sh: $*"; failed=1; }

# A real program: the cases of a few suites, in 3 shards.
filter='*Parse*:*Setting*'
"$program" --gtest_list_tests --gtest_filter="$filter" | awk '/^[^ ]/ { s = $1 } /^  / { print s $1 }' | sort >"$tmp/listed"
[ "$(wc -l <"$tmp/listed")" -ge 3 ] || { echo "shards_test.sh: $program lists fewer than 3 cases for $filter" >&2; exit 1; }
mkdir "$tmp/reports"
VZ_REPORTS=$tmp/reports "$shards" 3 run "$program" --gtest_filter="$filter" >"$tmp/out" 2>&1 || fail "a real program's shards failed: $(tail -n 3 "$tmp/out")"
sed -n 's/^\[ RUN      \] //p' "$tmp/out" | sort >"$tmp/ran"
cmp -s "$tmp/listed" "$tmp/ran" || fail "the shards did not run each listed case once: $(diff "$tmp/listed" "$tmp/ran" | head -n 4)"
for i in 0 1 2; do
  [ -s "$tmp/reports/run-$i.xml" ] || fail "no report run-$i.xml of shard $i"
done

# A shard that fails (a program of /bin/sh that fails in shard 1).
printf '#!/bin/sh\necho "shard $GTEST_SHARD_INDEX of $GTEST_TOTAL_SHARDS"\n[ "$GTEST_SHARD_INDEX" != 1 ]\n' >"$tmp/prog"
chmod +x "$tmp/prog"
if "$shards" 3 fail "$tmp/prog" >"$tmp/out" 2>&1; then
  fail "a failed shard did not fail the run"
fi
[ "$(cat "$tmp/out")" = "shard 0 of 3
shard 1 of 3
shard 2 of 3" ] || fail "the shards' output is not shown in their order: $(cat "$tmp/out")"

[ $failed = 0 ] && echo "shards_test.sh: passed"
exit $failed
