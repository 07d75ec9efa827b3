#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# A VDRDIR that lacks the host headers the plugin includes is refused when
# the build is configured, with one line naming the tree and what it lacks;
# the build never goes on to take another VDR's headers (Debian's cross g++
# also searches /usr/include, where Debian's VDR has its own). The cases, for
# a native build or a box build (cmake/box.cmake with Debian's armhf cross
# compiler): no tree at all, a tree without include/vdr/ (the line says to
# make it), a tree that lacks one header, and the same tree complete, which
# configures. Then, natively, a tree keeps its toolchain file; for a box,
# cmake --install --prefix puts the library under the prefix.
#
#   vdrdir_refusal_test.sh SOURCE-DIR native|box
# Exit status 77 for box where the cross compiler is not installed (skipped,
# with the reason on the last line).
set -u
top=$1 kind=$2
triplet=arm-linux-gnueabihf
if [ "$kind" = box ]; then
  for c in gcc g++; do
    command -v "$triplet-$c" >/dev/null 2>&1 ||
      { echo "vdrdir_refusal_test.sh: the box cases need Debian's armhf cross compiler: no $triplet-$c on PATH (g++-$triplet)"; exit 77; }
  done
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-vdrdir-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A tree with the stand-in host's headers, all but plugin.h; a tree's top
# without include/vdr/, which make include-dir makes.
mkdir -p "$tmp/partial/include/vdr" "$tmp/complete/include/vdr" "$tmp/noinclude"
cp "$top/host/include/vdr/config.h" "$tmp/noinclude/"
for h in "$top"/host/include/vdr/*.h; do
  ln -s "$h" "$tmp/complete/include/vdr/"
  [ "$(basename "$h")" = plugin.h ] || ln -s "$h" "$tmp/partial/include/vdr/"
done

# configure NAME VDRDIR BUILD-KIND: configures a build; its exit status,
# its output in $tmp/NAME.log.
configure() {
  if [ "$3" = box ]; then
    set -- "$1" "$2" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/box.cmake" -DBOX_TRIPLET=$triplet
  else
    set -- "$1" "$2"
  fi
  name=$1 vdrdir=$2
  shift 2
  cmake -S "$top" -B "$tmp/build-$name" -DVDRDIR="$vdrdir" "$@" >"$tmp/$name.log" 2>&1
}

# VDRDIR WHAT-IT-LACKS
while read -r tree lacks; do
  name=$kind-$tree
  vdrdir=$tmp/$tree
  line="VDRDIR $vdrdir is not a VDR source tree with the headers the plugin includes: it lacks $lacks"
  if [ "$lacks" = - ]; then
    configure "$name" "$vdrdir" "$kind" || fail "$name: the complete tree was refused: $(cat "$tmp/$name.log")"
    continue
  fi
  if configure "$name" "$vdrdir" "$kind"; then
    fail "$name: configured with a VDRDIR that lacks $lacks"
  elif [ "$(sed 's/^ *//' "$tmp/$name.log" | grep -cxF -- "$line")" != 1 ]; then
    fail "$name: no line \"$line\" in: $(cat "$tmp/$name.log")"
  fi
done <<CASES
missing include/vdr/config.h, include/vdr/i18n.h, include/vdr/menuitems.h, include/vdr/osdbase.h, include/vdr/plugin.h, include/vdr/thread.h
noinclude include/vdr/config.h, include/vdr/i18n.h, include/vdr/menuitems.h, include/vdr/osdbase.h, include/vdr/plugin.h, include/vdr/thread.h: run "make include-dir" in it
partial include/vdr/plugin.h
complete -
CASES

if [ "$kind" = native ]; then
  # A tree keeps the compilers it was configured with: the native tree of the
  # complete VDRDIR, configured again with the box's toolchain file, is
  # refused in one line that names the tree, and configures as before after it.
  native=$tmp/build-native-complete
  line="The build tree $native was configured with the toolchain file none, the build machine's compilers, not $top/cmake/box.cmake: remove the tree or choose another one"
  if cmake -S "$top" -B "$native" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/box.cmake" -DBOX_TRIPLET=$triplet >"$tmp/retool.log" 2>&1; then
    fail "a native tree configured again with cmake/box.cmake was not refused"
  elif [ "$(sed 's/^ *//' "$tmp/retool.log" | grep -cxF -- "$line")" != 1 ]; then
    fail "no line \"$line\" in: $(cat "$tmp/retool.log")"
  fi
  cmake -S "$top" -B "$native" >"$tmp/again.log" 2>&1 || fail "the refused tree no longer configures: $(cat "$tmp/again.log")"
else
  # cmake --install --prefix puts the box's library under the prefix, into
  # the relative LIBDIR, the default one or a given one.
  box=$tmp/build-box-complete
  for libdir in - lib/vdr/plugins; do
    if [ "$libdir" = - ]; then want=lib/vdr; else want=$libdir; fi
    [ "$libdir" = - ] || cmake -S "$top" -B "$box" -DLIBDIR="$libdir" >"$tmp/libdir.log" 2>&1 || fail "LIBDIR=$libdir: $(cat "$tmp/libdir.log")"
    cmake --build "$box" >"$tmp/box-build.log" 2>&1 || { fail "the box tree does not build: $(tail -n 20 "$tmp/box-build.log")"; break; }
    rm -rf "$tmp/prefix"
    cmake --install "$box" --prefix "$tmp/prefix/usr" >"$tmp/install.log" 2>&1 || fail "cmake --install --prefix failed: $(cat "$tmp/install.log")"
    found=$(cd "$tmp/prefix" 2>/dev/null && find . -type f)
    [ "$found" = "./usr/$want/libvdr-vurazivaru.so.1.4.7" ] || fail "LIBDIR $libdir: cmake --install --prefix installed \"$found\", not usr/$want/libvdr-vurazivaru.so.1.4.7: $(cat "$tmp/install.log")"
  done
fi

[ $failures = 0 ] && echo "vdrdir_refusal_test.sh: passed" || echo "vdrdir_refusal_test.sh: $failures failed"
[ $failures = 0 ]
