#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# A VDRDIR that lacks the host headers the plugin includes is refused when
# the build is configured, with one line naming the tree and what it lacks;
# the build never goes on to take another VDR's headers (Debian's cross g++
# also searches /usr/include, where Debian's VDR has its own). The cases, for
# a native build and a box build (cmake/box.cmake with Debian's armhf cross
# compiler): no tree at all, a tree that lacks one header, and the same tree
# complete, which configures.
#
#   vdrdir_refusal_test.sh SOURCE-DIR
set -u
top=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-vdrdir-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A tree with the stand-in host's headers, all but plugin.h.
mkdir -p "$tmp/partial/include/vdr" "$tmp/complete/include/vdr"
for h in "$top"/host/include/vdr/*.h; do
  ln -s "$h" "$tmp/complete/include/vdr/"
  [ "$(basename "$h")" = plugin.h ] || ln -s "$h" "$tmp/partial/include/vdr/"
done

# configure NAME VDRDIR BUILD-KIND: configures a build; its exit status,
# its output in $tmp/NAME.log.
configure() {
  if [ "$3" = box ]; then
    set -- "$1" "$2" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/box.cmake" -DBOX_TRIPLET=arm-linux-gnueabihf
  else
    set -- "$1" "$2"
  fi
  name=$1 vdrdir=$2
  shift 2
  cmake -S "$top" -B "$tmp/build-$name" -DVDRDIR="$vdrdir" "$@" >"$tmp/$name.log" 2>&1
}

for kind in native box; do
  # VDRDIR REFUSED WHAT-IT-LACKS
  while read -r tree lacks; do
    name=$kind-$tree
    vdrdir=$tmp/$tree
    line="VDRDIR $vdrdir is not a VDR source tree with the headers the plugin includes: it lacks $lacks"
    if [ "$lacks" = - ]; then
      configure "$name" "$vdrdir" $kind || fail "$name: the complete tree was refused: $(cat "$tmp/$name.log")"
      continue
    fi
    if configure "$name" "$vdrdir" $kind; then
      fail "$name: configured with a VDRDIR that lacks $lacks"
    elif [ "$(sed 's/^ *//' "$tmp/$name.log" | grep -cxF -- "$line")" != 1 ]; then
      fail "$name: no line \"$line\" in: $(cat "$tmp/$name.log")"
    fi
  done <<CASES
missing include/vdr/config.h, include/vdr/i18n.h, include/vdr/menuitems.h, include/vdr/osdbase.h, include/vdr/plugin.h, include/vdr/thread.h
partial include/vdr/plugin.h
complete -
CASES
done

[ $failures = 0 ] && echo "vdrdir_refusal_test.sh: passed" || echo "vdrdir_refusal_test.sh: $failures failed"
[ $failures = 0 ]
