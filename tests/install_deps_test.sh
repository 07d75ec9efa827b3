#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/install-deps by goal, on a machine that lacks a few packages (a
# dpkg-query of the test says which): for each goal of the table, the
# packages it names as missing, as an ordinary user, and the ones it
# installs, as root (an apt-get of the test records them; nothing is
# installed). A goal names only its own missing packages; no goal, every
# one; an unknown goal is refused.
#
#   install_deps_test.sh SOURCE-DIR
set -u
top=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-install-deps-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The machine: every package installed but those of $MISSING; apt-get and
# id as the case says.
mkdir -p "$tmp/bin"
cat >"$tmp/bin/dpkg-query" <<'EOF'
#!/bin/sh
for p; do :; done
case " $MISSING " in
  *" $p "*) exit 1 ;;
esac
echo 'install ok installed'
EOF
cat >"$tmp/bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$tmp/apt-get.calls"
EOF
cat >"$tmp/bin/id" <<'EOF'
#!/bin/sh
echo "$UID_OF_CASE"
EOF
chmod 755 "$tmp/bin/dpkg-query" "$tmp/bin/apt-get" "$tmp/bin/id"
missing="valgrind clang-format tmux faketime"

# The cases: goals, the missing packages named (sorted), the exit status.
while IFS='|' read -r goals named code; do
  : >"$tmp/apt-get.calls"
  out=$(PATH="$tmp/bin:$PATH" MISSING=$missing UID_OF_CASE=1000 sh "$top/scripts/install-deps" $goals 2>&1)
  rc=$?
  [ $rc = "$code" ] || fail "install-deps $goals as a user: exit status $rc, not $code: $out"
  if [ -n "$named" ]; then
    [ "$out" = "install-deps: missing packages for $goals: $named (run as root, or install them)" ] ||
      [ -z "$goals" ] || fail "install-deps $goals as a user said: $out"
    [ -n "$goals" ] || printf '%s\n' "$out" | grep -q ": $named (run as root" || fail "install-deps as a user said: $out"
    # As root the same packages are installed, and only they.
    PATH="$tmp/bin:$PATH" MISSING=$missing UID_OF_CASE=0 sh "$top/scripts/install-deps" $goals >/dev/null 2>&1 ||
      fail "install-deps $goals as root failed"
    installed=$(sed -n 's/^install -y -q --no-install-recommends //p' "$tmp/apt-get.calls")
    [ "$installed" = "$named" ] || fail "install-deps $goals as root installed \"$installed\", not \"$named\""
  elif [ "$code" = 0 ]; then
    [ -z "$out" ] || fail "install-deps $goals, with nothing missing, said: $out"
    [ ! -s "$tmp/apt-get.calls" ] || fail "install-deps $goals ran apt-get with nothing missing"
  fi
done <<'CASES'
run||0
build|tmux|1
format build|clang-format tmux|1
leak|valgrind|1
vdr|faketime tmux|1
|clang-format faketime tmux valgrind|1
nope||2
CASES

[ $failures = 0 ] && echo "install_deps_test.sh: passed" || echo "install_deps_test.sh: $failures failed"
[ $failures = 0 ]
