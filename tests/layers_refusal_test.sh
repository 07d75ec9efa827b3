#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/check-layers against a small tree of two folders, low/ and
# high/, whose high/ includes low/: for each layering of the table, whether
# the check passes or, where it must refuse, that it names the fault. The
# fixture's docs/architecture.md shows the graph of the first row.
#
#   layers_refusal_test.sh SOURCE-DIR
set -u
top=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-layers-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$tmp/tree/low" "$tmp/tree/high" "$tmp/tree/docs"
printf '#include "low/low.h"\n' >"$tmp/tree/low/low.cpp"
: >"$tmp/tree/low/low.h"
printf '#include "high/high.h"\n#include "low/low.h"\n' >"$tmp/tree/high/high.cpp"
: >"$tmp/tree/high/high.h"

# The cases: what layers.txt says (rows split at "/"), and what the check
# prints: "ok" for a pass, otherwise a line it must print.
n=0
while IFS='|' read -r layers want; do
  n=$((n + 1))
  printf '%s\n' "$layers" | tr '/' '\n' >"$tmp/layers.txt"
  if [ $n = 1 ]; then
    # docs/architecture.md shows this row's graph.
    { echo "# fixture"; echo; sh "$top/scripts/check-layers" --graph "$tmp/layers.txt"; echo; } >"$tmp/tree/docs/architecture.md"
  fi
  out=$(sh "$top/scripts/check-layers" "$tmp/layers.txt" "$tmp/tree" 2>&1)
  rc=$?
  if [ "$want" = ok ]; then
    [ $rc = 0 ] || fail "case $n ($layers): refused: $out"
  elif [ $rc = 0 ]; then
    fail "case $n ($layers): passed, but should say: $want"
  else
    printf '%s\n' "$out" | grep -qF -- "$want" || fail "case $n ($layers): did not say \"$want\": $out"
  fi
done <<'CASES'
vz_low low plugin/vz_high high plugin vz_low|ok
vz_low low plugin/vz_high high plugin|check-layers: high/high.cpp includes "low/low.h": high may include only: high
vz_low low plugin vz_high/vz_high high plugin vz_low|docs/architecture.md's graph of the targets is not the build's
vz_low low plugin/vz_high high plugin vz_low/vz_extra high plugin-objects|ok
CASES

[ $failures = 0 ] && echo "layers_refusal_test.sh: all passed"
[ $failures = 0 ]
