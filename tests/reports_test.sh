#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/test-reports --shorten, which makes the summary's lines (a stage's
# last line, the cause of a failure) and the reports' messages one line of
# at most a width: blanks are made one, and a longer line is cut after its
# last whole word that fits, with "..." where it was cut.
#
#   reports_test.sh SOURCE-DIR
set -u
reports="$1/scripts/test-reports"
failures=0
# width|line|shortened
while IFS='|' read -r width line want; do
  got=$(printf '%s\n' "$line" | "$reports" --shorten "$width")
  [ "$got" = "$want" ] || { echo "FAIL: width $width: \"$line\" gave \"$got\", not \"$want\""; failures=$((failures + 1)); }
done <<'CASES'
160|test: the whole tree builds as types-gcc-debug|test: the whole tree builds as types-gcc-debug
22|test: the whole tree builds as types-gcc-debug|test: the whole...
23|test: the whole tree builds as types-gcc-debug|test: the whole tree...
10|types-clang-relwithdebinfo|types-c...
40|  box-test:   all   passed  |box-test: all passed
CASES
[ -z "$(printf '' | "$reports" --shorten 10)" ] || { echo "FAIL: no line gave a line"; failures=$((failures + 1)); }
[ $failures = 0 ] && echo "reports_test.sh: passed" || echo "reports_test.sh: $failures failed"
[ $failures = 0 ]
