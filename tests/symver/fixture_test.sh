#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# check-library refuses a library that needs a newer C++ runtime,
# and names the versions and the symbols that need them.
#   fixture_test.sh CHECK-SCRIPT FIXTURE-LIBRARY
set -u
out=$("$1" "$2" 2>&1)
status=$?
printf '%s\n' "$out"
fail() {
  echo "fixture_test.sh: $1" >&2
  exit 1
}
[ $status = 1 ] || fail "the check ended with $status, not 1, for a library that needs a newer runtime"
for word in CXXABI_1.3.9 'operator delete(void\*, unsigned' GLIBCXX_3.4.21 'basic_string.*::reserve'; do
  printf '%s\n' "$out" | grep -q "$word" || fail "the check does not name $word"
done
echo "fixture_test.sh: the check refuses the fixture and names what it needs"
