#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/configure --if-needed configures a complete tree again exactly
# when its cache found something missing (VZ_MISSING) and the packages have
# changed since (dpkg's status newer than the cache), and always a tree
# without build files. cmake is a stand-in that records its call.
#
#   configure_test.sh SOURCE-DIR
# Exit status 77: no dpkg status file here (skipped).
set -eu
top=$1
status=/var/lib/dpkg/status
[ -f "$status" ] || { echo "configure_test.sh: no $status" >&2; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-configure-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
mkdir "$tmp/bin"
printf '#!/bin/sh\necho called >>"%s/calls"\n' "$tmp" >"$tmp/bin/cmake"
chmod +x "$tmp/bin/cmake"
changed=$(stat -c %Y "$status")
failed=0
# case|build files|cache's age against the packages|VZ_MISSING|configured
while IFS='|' read -r name files age missing expected; do
  tree="$tmp/$name"
  mkdir "$tree"
  [ "$files" = yes ] && : >"$tree/build.ninja"
  printf 'CMAKE_BUILD_TYPE:STRING=Debug\nVZ_MISSING:INTERNAL=%s\n' "$missing" >"$tree/CMakeCache.txt"
  if [ "$age" = older ]; then
    touch -d "@$((changed - 60))" "$tree/CMakeCache.txt"
  else
    touch -d "@$((changed + 60))" "$tree/CMakeCache.txt"
  fi
  rm -f "$tmp/calls"
  PATH="$tmp/bin:$PATH" CMAKE_GENERATOR=Ninja "$top/scripts/configure" --if-needed build -B "$tree" >/dev/null 2>&1 || true
  got=no
  [ -f "$tmp/calls" ] && got=yes
  if [ "$got" != "$expected" ]; then
    echo "configure_test.sh: $name: configured: $got, expected $expected" >&2
    failed=1
  fi
done <<'CASES'
missing-and-packages-since|yes|older|GoogleTest;pkg-config vdr|yes
missing-no-packages-since|yes|newer|GoogleTest|no
nothing-missing|yes|older||no
no-build-files|no|newer||yes
CASES
exit $failed
