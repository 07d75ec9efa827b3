#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The plugin built as a box's builder builds it in VDR 1.4.7's tree: its
# sources as PLUGINS/src/vurazivaru and the tree's make plugins, which runs
# the plugin's make all without VDRDIR. Checks that the tree is the host
# whatever VDR is installed too: the library is in the tree's PLUGINS/lib
# for the tree's APIVERSION, built with the tree's Make.config (its compiler,
# for a box the cross compiler set there, and its options) and none of the
# installed VDR's; for a processor, tests/check-library --machine checks it.
# Then the tree's VDR loads that library and shows the main-menu entry (the
# case MainMenuEntryByMode of tests/vdr/bothhosts_test.cpp).
#
#   makeplugins_test.sh TOP BUILD [ARCH MACHINE]
#
# BUILD: the build of VDR 1.4.7 by scripts/vdr14-build (BUILD/vdr-1.4.7,
# BUILD/testlib); with ARCH and MACHINE (what `file` says of the library),
# scripts/box-test's build for that processor (BUILD/ARCH/vdr-1.4.7, its
# testlib, sim and sysroot). The tree is used through a view of its own, in
# a scratch directory: the tree's files linked, with a PLUGINS/ that holds
# only the plugin, so that the tree's sample plugins are not built and the
# tree stays as the other tests use it. TOP/build holds the tests
# (vdr_e2e_test).
set -u
[ $# = 2 ] || [ $# = 4 ] || { echo "usage: makeplugins_test.sh TOP BUILD [ARCH MACHINE]" >&2; exit 2; }
top=$1 build=$2 arch=${3:-} machine=${4:-}
me=makeplugins_test.sh
tree=$build${arch:+/$arch}/vdr-1.4.7
if [ ! -f "$tree/config.h" ] || [ ! -f "$tree/Make.config" ]; then
  echo "$me: no built VDR 1.4.7 in $tree" >&2
  exit 1
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-makeplugins-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
status=0
fail() {
  echo "FAIL: $me: $*"
  status=1
}

view=$tmp/vdr-1.4.7
mkdir -p "$view/PLUGINS/src/vurazivaru" || exit 1
for f in "$tree"/* "$tree"/.[!.]*; do
  [ -e "$f" ] && [ "${f##*/}" != PLUGINS ] && ln -s "$f" "$view/"
done
# Natively, the tree's compiler is a link of its own, so that the build
# shows whose compiler it took.
if [ -z "$arch" ]; then
  mkdir "$tmp/bin" && ln -s "$(command -v g++)" "$tmp/bin/tree-g++" && rm "$view/Make.config" &&
    { cat "$tree/Make.config" && echo "CXX = $tmp/bin/tree-g++"; } >"$view/Make.config" || exit 1
fi
src=$view/PLUGINS/src/vurazivaru
(cd "$top" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$src") || exit 1
api=$(sed -n 's/^#define APIVERSION *"\(.*\)".*/\1/p' "$tree/config.h")
lib=$view/PLUGINS/lib/libvdr-vurazivaru.so.$api
if pkg-config --exists vdr 2>/dev/null; then
  echo "$me: installed too: VDR $(pkg-config --variable=apiversion vdr) (pkg-config vdr)"
fi

# make plugins says which plugins failed, but its exit status does not.
make -C "$view" plugins >"$tmp/make.log" 2>&1
rc=$?
if [ $rc != 0 ] || grep -q '^\*\*\* \(failed plugins\|plugins without APIVERSION\)' "$tmp/make.log" || [ ! -f "$lib" ]; then
  tail -n 40 "$tmp/make.log"
  fail "make plugins (exit status $rc) built no ${lib#"$tmp"/}"
  exit 1
fi
echo "$me: make plugins built ${lib#"$tmp"/}"

# The tree's Make.config, not the installed VDR: its compiler, its options,
# the tree's headers. Cases: the file of the plugin's build, what it must
# hold, what it must not.
cache=$src/build-vdr/CMakeCache.txt
flags=$src/build-vdr/plugin/CMakeFiles/vurazivaru.dir/flags.make
cxx=$(make -s --no-print-directory -f - <<EOF
-include $view/Make.config
show:
	@echo \$(CXX)
EOF
)
while IFS='|' read -r file want notwant; do
  [ -z "$want" ] || grep -q -e "$want" "$file" || fail "the plugin's build does not have $want (${file##*/})"
  [ -z "$notwant" ] || ! grep -q -e "$notwant" "$file" || fail "the plugin's build has $notwant (${file##*/})"
done <<EOF
$cache|^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\{0,1\}$cxx$|
$cache|^VDRDIR:[A-Z]*=$view$|^VDRDIR:[A-Z]*=/usr$
$flags|-fpermissive|-fstack-protector-strong
$flags|-include $top/tests/vdr14/compat/vdr14compat.h|-D_FILE_OFFSET_BITS=64
$flags|-isystem $view/include|
EOF
if [ -n "$machine" ]; then
  "$top/tests/check-library" --machine "$machine" "$lib" || fail "tests/check-library --machine \"$machine\" refused ${lib##*/}"
fi

# The tree's VDR with that library: the layout the real VDRs' starter reads
# (tests/vdr/realvdr.cpp), the plugin's directory being the tree's PLUGINS/lib.
run=$tmp/run${arch:+/$arch}
mkdir -p "$run" || exit 1
ln -s "$view" "$run/vdr-1.4.7" && ln -s "$build${arch:+/$arch}/testlib" "$run/testlib" || exit 1
# The cases run in the sandbox's entry, as the stages run them.
cases="$top/tests/sandbox --enter --network $top/build/tests/tether $top/build/tests/vdr/vdr_e2e_test"
if [ -n "$arch" ]; then
  ln -s "$view/PLUGINS/lib" "$run/stripped" && ln -s "$build/$arch/sim" "$run/sim" &&
    ln -s "$build/$arch/sysroot" "$run/sysroot" || exit 1
  # shellcheck disable=SC2086
  set -- env VZ_BOX_BUILD="$tmp/run" $cases --gtest_filter="Hosts/cBothHosts.MainMenuEntryByMode/box_$arch"
else
  mkdir "$run/plugin" && ln -s "$view/PLUGINS/lib" "$run/plugin/lib" || exit 1
  # shellcheck disable=SC2086
  set -- env VZ_VDR14_BUILD="$run" $cases --gtest_filter='Hosts/cBothHosts.MainMenuEntryByMode/vdr14'
fi
"$@" >"$tmp/vdr.log" 2>&1
rc=$?
if [ $rc = 0 ] && grep -q '^\[  PASSED  \] 1 test' "$tmp/vdr.log"; then
  echo "$me: the tree's VDR loads the library and shows the plugin's entry"
elif grep -q '^\[  SKIPPED \] 1 test' "$tmp/vdr.log"; then
  # Where the sandbox cannot be made: its reason, as the cases give it.
  echo "$me: the tree's VDR was not run: $(grep -m 1 -A 1 ': Skipped$' "$tmp/vdr.log" | tail -n 1)"
  [ $status = 0 ] && exit 77
else
  cat "$tmp/vdr.log"
  fail "the tree's VDR did not show the plugin's entry with the library of make plugins"
fi
[ $status = 0 ] && echo "$me: make plugins in the tree of VDR $api${arch:+ for $arch} as expected"
exit $status
