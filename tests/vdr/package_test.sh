#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package from a copy of the source tree, checks it with
# lintian, installs it with dpkg -i in the sandbox's entry (the machine's
# dpkg database, plugin, locale, doc and /etc/vdr directories are overlaid
# in its private mount namespace, so nothing of the machine changes), and
# checks that the real VDR, on the entry's network of its own,
# loads the plugin from its standard plugin directory; the build leaves
# nothing that git does not ignore, and the package holds its documentation
# and enables the plugin.
#
#   package_test.sh TOP VDR_BUILD
#
# Exit status 77: not root, so the package is built and checked but not
# installed (skipped).
set -eu
top=$1 vdrbuild=$2
if [ "${PACKAGE_TEST_INSIDE:-}" = 1 ]; then
  deb=$3 work=$4
  if [ -n "${SANDBOX_REFUSED:-}" ]; then
    echo "package_test.sh: built and checked; dpkg -i and VDR loading the installed plugin need the sandbox: $SANDBOX_REFUSED"
    exit 77
  fi
  # The machine's network, which nothing here looks at, is no VDR's to hold.
  [ -z "${SANDBOX_MACHINE_NETWORK:-}" ] || eval "exec $SANDBOX_MACHINE_NETWORK<&-"
  for d in /var/lib/dpkg /usr/lib/vdr/plugins /usr/share/locale /usr/share/doc /etc/vdr /var/log; do
    up="$work/ov$(echo "$d" | tr / _)"
    mkdir -p "$up/upper" "$up/work"
    mount -t overlay overlay -o "lowerdir=$d,upperdir=$up/upper,workdir=$up/work" "$d"
  done
  dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
  api=$(pkg-config --variable=apiversion vdr)
  [ -f "/usr/lib/vdr/plugins/libvdr-vurazivaru.so.$api" ] || { echo "package_test.sh: no plugin in /usr/lib/vdr/plugins" >&2; exit 1; }
  grep -qx '\[vurazivaru\]' /etc/vdr/conf.avail/vurazivaru.conf ||
    { echo "package_test.sh: no /etc/vdr/conf.avail/vurazivaru.conf with the plugin's section" >&2; exit 1; }
  # The package enables the plugin itself, as Debian's VDR plugins do.
  [ "$(readlink -f /etc/vdr/conf.d/50-vurazivaru.conf)" = /etc/vdr/conf.avail/vurazivaru.conf ] ||
    { echo "package_test.sh: dpkg -i did not link /etc/vdr/conf.d/50-vurazivaru.conf to conf.avail" >&2; exit 1; }
  [ -f /usr/share/locale/de_DE/LC_MESSAGES/vdr-vurazivaru.mo ] || { echo "package_test.sh: no German catalogue" >&2; exit 1; }
  # The test's output device beside it, then VDR from its own plugin directory.
  cp "$vdrbuild/testlib/libvdr-nulldev.so.$api" /usr/lib/vdr/plugins/
  mkdir -p "$work/config" "$work/video" "$work/cache"
  echo 127.0.0.1 >"$work/config/svdrphosts.conf"
  echo "SVDRPPeering = 0" >"$work/config/setup.conf"
  : >"$work/config/channels.conf"
  : >"$work/config/sources.conf"
  port=$(( 20000 + $$ % 20000 ))
  vdr -c "$work/config" -v "$work/video" --cachedir="$work/cache" --no-kbd -E- -p "$port" \
      -P nulldev -P vurazivaru >"$work/vdr.out" 2>"$work/vdr.err" &
  pid=$!
  found=0 held=
  for _ in $(seq 200); do
    if svdrpsend -d 127.0.0.1 -p "$port" PLUG 2>/dev/null | grep -q '^214-vurazivaru v'; then
      found=1
      # VDR holds no way into the machine's network.
      for fd in "/proc/$pid/fd"/*; do
        case $(readlink "$fd" 2>/dev/null) in net:*) held="$held $fd" ;; esac
      done
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ $found = 1 ] || { echo "package_test.sh: VDR did not list the installed plugin" >&2; cat "$work/vdr.err" >&2; exit 1; }
  [ -z "$held" ] || { echo "package_test.sh: VDR holds a network namespace open: $held" >&2; exit 1; }
  echo "package_test.sh: dpkg -i installed the plugin and VDR loaded it from /usr/lib/vdr/plugins"
  exit 0
fi

tmp=$(mktemp -d /tmp/vz-package-XXXXXX)
# The overlays leave their work directories without permission; chmod first.
trap 'chmod -R u+rwX "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
mkdir "$tmp/src"
# The source as committed or changed in the tree, without build trees.
(cd "$top" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$tmp/src")
version=$(make -s -C "$top" version)
changelog=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
if [ "$changelog" != "$version" ]; then
  echo "package_test.sh: debian/changelog has $changelog, the source $version" >&2
  exit 1
fi
# A checkout of its own, so that what the build leaves untracked shows.
git -C "$tmp/src" init -q && git -C "$tmp/src" add -A
(cd "$tmp/src" && dpkg-buildpackage -us -uc -b >"$tmp/build.log" 2>&1) || { tail -40 "$tmp/build.log"; exit 1; }
left=$(git -C "$tmp/src" ls-files -o --exclude-standard)
if [ -n "$left" ]; then
  echo "package_test.sh: dpkg-buildpackage left files that .gitignore does not name:" >&2
  echo "$left" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb="$tmp/vdr-plugin-vurazivaru_${version}_$arch.deb"
[ -f "$deb" ] || { echo "package_test.sh: no $deb" >&2; exit 1; }
# The README and the plugin's history ship as its documentation.
for doc in README.md HISTORY; do
  dpkg-deb -c "$deb" | grep -Eq "\./usr/share/doc/vdr-plugin-vurazivaru/$doc(\.gz)?\$" ||
    { echo "package_test.sh: the package ships no $doc in /usr/share/doc/vdr-plugin-vurazivaru" >&2; exit 1; }
done
abi=$(cat /usr/share/vdr-dev/abi-version)
if ! dpkg-deb -f "$deb" Depends | grep -q "$abi"; then
  echo "package_test.sh: the package does not depend on $abi: $(dpkg-deb -f "$deb" Depends)" >&2
  exit 1
fi
TMPDIR="$tmp" lintian --fail-on error "$tmp"/*.changes >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log"; exit 1; }
grep -E '^[EW]:' "$tmp/lintian.log" || true
mkdir "$tmp/ns"
# dpkg -i needs root: in a user namespace dpkg cannot take its database's lock.
if [ "$(id -u)" != 0 ]; then
  echo "package_test.sh: built and checked; dpkg -i and VDR loading the installed plugin need root (dpkg's database): skipped"
  exit 77
fi
# In the sandbox's entry: its mounts are its own, and the VDR it starts is
# on a network of its own.
PACKAGE_TEST_INSIDE=1 "$top/tests/sandbox" --enter --network "$top/build/tests/tether" \
  "$0" "$top" "$vdrbuild" "$deb" "$tmp/ns"
