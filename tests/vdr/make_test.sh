#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The plugin's Makefile as a VDR user and a packager use it, in a copy of the
# source tree with the installed VDR: a plain make builds only what is
# installed, and make uninstall names the plugin's directory it leaves; each
# option it passes, changed, configures the build afresh; the caller's -j
# reaches the build underneath; make dist packs the tracked
# files; make i18n brings the template and the .po files up to the sources
# and changes nothing when they are; VDRDIR=/usr/include/vdr is the
# installed VDR, and a directory that is no VDR is refused in one line.
#
#   make_test.sh TOP
set -u
top=$1
tmp=$(mktemp -d /tmp/vz-make-XXXXXX) || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
src=$tmp/src
mkdir "$src"
(cd "$top" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$src") || exit 1
# The copy is a checkout of its own, so that make dist lists its files as in a clone.
git -C "$src" init -q && git -C "$src" add -A || exit 1
cd "$src" || exit 1
status=0
fail()
{
  echo "make_test.sh: $*" >&2
  status=1
}
api=$(pkg-config --variable=apiversion vdr)
lib=build-vdr/lib/libvdr-vurazivaru.so.$api
flags=build-vdr/plugin/CMakeFiles/vurazivaru.dir/flags.make

# A plain make, with the caller's -j: the plugin and its catalogues, not the
# tests' output device; make's jobserver reaches the build underneath.
make -j4 >"$tmp/make.log" 2>&1 || { cat "$tmp/make.log"; fail "make -j4 failed"; }
grep -i 'jobserver unavailable' "$tmp/make.log" >&2 && fail "make -j4 did not hand its jobserver on"
[ -f "$lib" ] || fail "make built no $lib"
[ -f build-vdr/locale/de_DE/LC_MESSAGES/vdr-vurazivaru.mo ] || fail "make built no German catalogue"
[ -e "build-vdr/testlib/libvdr-nulldev.so.$api" ] && fail "a plain make built the tests' output device"
make -s nulldev >"$tmp/nulldev.log" 2>&1 || { cat "$tmp/nulldev.log"; fail "make nulldev failed"; }
[ -f "build-vdr/testlib/libvdr-nulldev.so.$api" ] || fail "make nulldev built no output device"
make -s install DESTDIR="$tmp/dest" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "make install failed"; }
find "$tmp/dest" -name '*nulldev*' | grep . >&2 && fail "make install installed the tests' output device"
[ -n "$(find "$tmp/dest" -name 'vdr-vurazivaru.mo')" ] || fail "make install installed no catalogue"
# make uninstall removes every file that make install put in place.
make -s uninstall DESTDIR="$tmp/dest" >"$tmp/uninstall.log" 2>&1 || { cat "$tmp/uninstall.log"; fail "make uninstall failed"; }
find "$tmp/dest" -type f | grep . >&2 && fail "make uninstall left files of make install"
# It names the directory it leaves: the host's, with a running session's note.
grep -q "leaves .*/var/lib/vdr/plugins/vurazivaru/" "$tmp/uninstall.log" ||
  fail "make uninstall does not say that it leaves the plugin's directory /var/lib/vdr/plugins/vurazivaru/"

# Each option that make passes to the configuration, changed after a build,
# reaches the compiler's flags; a make without it goes back. Cases: the
# options, what the plugin's flags must then hold, what they must not.
while IFS='|' read -r opts want notwant; do
  eval "make $opts" >"$tmp/opt.log" 2>&1 || { cat "$tmp/opt.log"; fail "make $opts failed"; continue; }
  [ -f "$lib" ] || fail "make $opts built no $lib"
  [ -z "$want" ] || grep -q -e "$want" "$flags" || fail "make $opts: the plugin is not built with $want"
  [ -z "$notwant" ] || ! grep -q -e "$notwant" "$flags" || fail "make $opts: the plugin is still built with $notwant"
done <<'EOF'
PLUGIN_STD=c++03|-std=c++03|
PLUGIN_STD=c++17|-std=c++17|-std=c++03
CXXFLAGS='-O1 -fPIC -DVZ_MAKE_TEST_MARK'|-DVZ_MAKE_TEST_MARK|-std=c++17
|-D_FILE_OFFSET_BITS=64|-DVZ_MAKE_TEST_MARK
VDRDIR=/usr/include/vdr|-D_FILE_OFFSET_BITS=64|-DVZ_MAKE_TEST_MARK
EOF
# An option that is not a compiler flag: the install directory.
make -s LIBDIR=/opt/vz-make-test >/dev/null 2>&1 || fail "make LIBDIR=... failed"
grep -q '^LIBDIR:.*=/opt/vz-make-test$' build-vdr/CMakeCache.txt || fail "make LIBDIR=... did not configure the build afresh"

# A directory that is no VDR: one line that says what to give.
for dir in "$tmp/novdr" /usr/include; do
  mkdir -p "$tmp/novdr"
  if make -s VDRDIR="$dir" >"$tmp/novdr.log" 2>&1; then
    fail "make VDRDIR=$dir succeeded"
  elif [ "$(grep -c "VDRDIR=$dir .*give VDRDIR=" "$tmp/novdr.log")" != 1 ]; then
    cat "$tmp/novdr.log" >&2
    fail "make VDRDIR=$dir was not refused in one line naming it"
  fi
done

# Without pkg-config or cmake: one line that names what to install, before
# any other complaint. PATH holds only the tools the Makefile reads its
# variables with, and pkg-config where cmake is the one missing.
mkdir "$tmp/bin"
for t in grep awk sed sort head; do ln -s "$(command -v $t)" "$tmp/bin/$t"; done
for missing in pkg-config cmake; do
  [ $missing = cmake ] && ln -s "$(command -v pkg-config)" "$tmp/bin/pkg-config"
  if PATH="$tmp/bin" "$(command -v make)" -s >"$tmp/missing.log" 2>&1; then
    fail "make without $missing succeeded"
  elif [ "$(wc -l <"$tmp/missing.log")" != 1 ] || ! grep -q "^Makefile:[0-9]*: \*\*\* $missing not found: install $missing" "$tmp/missing.log"; then
    cat "$tmp/missing.log" >&2
    fail "make without $missing does not say in one line to install it"
  fi
done

# make dist: the tracked files under vurazivaru-VERSION/, nothing else.
version=$(make -s version)
make -s dist >"$tmp/dist.log" 2>&1 || { cat "$tmp/dist.log"; fail "make dist failed"; }
if [ -f "vdr-vurazivaru-$version.tgz" ]; then
  tar -tzf "vdr-vurazivaru-$version.tgz" | grep -v '/$' | sed "s|^vurazivaru-$version/||" | LC_ALL=C sort >"$tmp/dist.list"
  git ls-files | LC_ALL=C sort >"$tmp/tracked.list"
  diff -u "$tmp/tracked.list" "$tmp/dist.list" >&2 || fail "make dist: the archive (+) differs from the tracked files (-)"
  rm -f "vdr-vurazivaru-$version.tgz"
else
  fail "make dist made no vdr-vurazivaru-$version.tgz"
fi

# make i18n on sources whose texts are all in po/: nothing changes.
cp po/de_DE.po po/vurazivaru.pot "$tmp/" || fail "po/ lacks de_DE.po or vurazivaru.pot"
make -s i18n >"$tmp/i18n.log" 2>&1 || { cat "$tmp/i18n.log"; fail "make i18n failed"; }
for f in de_DE.po vurazivaru.pot; do
  cmp -s "$tmp/$f" "po/$f" || { diff -u "$tmp/$f" "po/$f" >&2; fail "make i18n changed po/$f, whose texts are those of the sources"; }
done
# A new text in the sources: in the template, and untranslated in de_DE.po.
printf '%s\n' '#include "settings/phrases.h"' 'const char *MakeTestText = trNOOP("A text only make-test has");' \
  >setup/maketest.cpp
make -s i18n >"$tmp/i18n.log" 2>&1 || { cat "$tmp/i18n.log"; fail "make i18n with a new text failed"; }
grep -q '^msgid "A text only make-test has"' po/vurazivaru.pot || fail "make i18n did not put a new text into po/vurazivaru.pot"
grep -A1 '^msgid "A text only make-test has"' po/de_DE.po | grep -q '^msgstr ""' ||
  fail "make i18n did not merge a new text into po/de_DE.po"

[ $status = 0 ] && echo "make_test.sh: make, its options, -j, nulldev, install, uninstall, dist and i18n as expected"
exit $status
