#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# vdrhost's terminal view, driven through tmux in a terminal of a fixed size
# as a person would: the keys are sent to the pane and the screen is read
# back. vdrhost runs with --dry-run, so no program of the box is run.
#
#   terminal_test.sh VDRHOST PLUGIN-DIR CASE [PIXMEMSIM-LIB PIXMEMCTL]
#   terminal_test.sh RUN-SCRIPT - vdr
#
# CASE: setup   open the setup page from the main menu, change the mode with
#               the arrow keys, see the new layout, store with Enter, start a
#               session and see its output, quit with q
#       signal  SIGTERM ends the view and gives the terminal back
#       hd      the simulated HD output is shown beside the menu
#       narrow  at 60 columns the key line keeps q; an unknown key shows on
#               the status line; the status line counts the seconds while
#               an X session starts; the session's menu names it and Back
#       vdr     scripts/run --vdr: Debian's VDR with the plugin, headless, in
#               the same view: its main menu with the plugin's entry, the
#               plugin's page under Setup and Plugins, a session's calls of
#               the stand-ins; without /usr/bin/vdr one line and a failure
#               (for the scripts/run of a tree whose build/ and build-vdr/
#               are built, as scripts/vdr-test leaves them)
#       vdrkill scripts/run --vdr killed with SIGKILL just after VDR has
#               started, on the plugin's setup page and during a session:
#               each time no process, no directory and no mount of its
#               entry and that VDR's run is left (for the same tree as vdr)
# Exit status 77: the case cannot run here (skipped).
set -eu
vdrhost=$1 plugindir=$2 case=$3 simlib=${4:-} pixmemctl=${5:-}

command -v tmux >/dev/null || { echo "terminal_test.sh: no tmux" >&2; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vz-terminal-XXXXXX")
sock="$tmp/tmux"
tmux() { command tmux -u -S "$sock" -f /dev/null "$@"; }
# end_tmux: ends the tmux server and waits until it has gone (or is a
# zombie), so that the next session's start does not meet it going away.
end_tmux() {
  server=$(tmux display -p '#{pid}' 2>/dev/null) || server=
  tmux kill-server 2>/dev/null || true
  i=0
  while [ -n "$server" ] && running "$server" && [ $i -lt 400 ]; do
    sleep 0.05
    i=$((i + 1))
  done
  [ -z "$server" ] || ! running "$server" || echo "terminal_test.sh: tmux server $server still runs 20 s after kill-server" >&2
}
# running PID: the process runs and is no zombie.
running() {
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
  [ -n "$state" ] && [ "$state" != Z ]
}
viewpid=
cleanup() {
  end_tmux
  # The view on a real VDR stops it and removes its directory on the hangup.
  i=0
  while [ -n "$viewpid" ] && kill -0 "$viewpid" 2>/dev/null && [ $i -lt 400 ]; do
    sleep 0.05
    i=$((i + 1))
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' HUP INT TERM # the EXIT trap cleans up then too
mkdir "$tmp/config"

fail() {
  echo "terminal_test.sh ($case): $*" >&2
  echo "--- the screen:" >&2
  tmux capture-pane -p -t vz >&2 2>/dev/null || true
  echo "--- setup.conf:" >&2
  cat "$tmp/config/setup.conf" >&2 2>/dev/null || true
  exit 1
}

# screen [-e]: the pane's text (with -e its colours and attributes too).
screen() { tmux capture-pane -p "$@" -t vz; }

# wait_for PATTERN...: waits (at most ten seconds, $tries times 50 ms)
# until every extended regular expression matches a line of the screen.
tries=200
wait_for() {
  i=0
  while [ $i -lt $tries ]; do
    s=$(screen 2>/dev/null) || s=
    ok=1
    for p in "$@"; do
      printf '%s\n' "$s" | grep -Eq -- "$p" || { ok=0; break; }
    done
    [ $ok = 1 ] && return 0
    sleep 0.05
    i=$((i + 1))
  done
  fail "not on the screen: $p"
}

# aligned: the menu's values all begin in one column (the few letters
# outside ASCII on the German page count as one column each).
aligned() {
  starts=$(screen | sed 's/ö/o/g; s/ü/u/g; s/ß/s/g; s/ä/a/g' |
    awk '/^ [ >] [^ ].*: +[^ ]/ { i = index($0, ": "); rest = substr($0, i + 1); match(rest, /[^ ]/); print i + RSTART }' |
    sort -u)
  [ -n "$starts" ] && [ "$(printf '%s\n' "$starts" | wc -l)" = 1 ] ||
    fail "the values do not begin in one column (columns: $(echo $starts))"
}

# absent PATTERN: the screen shows no line that matches.
absent() {
  ! screen | grep -Eq -- "$1" || fail "still on the screen: $1"
}

# gone PATTERN: waits (as wait_for) until no line of the screen matches;
# for a real VDR, whose menu the view lists again while VDR draws it.
gone() {
  i=0
  while [ $i -lt $tries ]; do
    screen 2>/dev/null | grep -Eq -- "$1" || return 0
    sleep 0.05
    i=$((i + 1))
  done
  fail "still on the screen: $1"
}

keys() { tmux send-keys -t vz "$@"; }

# start ENV...: runs vdrhost (or $view, a whole command) in a terminal of
# $cols (100) by 30. After it ends the pane shows its exit status and
# whether the terminal's modes are as before.
start() {
  cat > "$tmp/run" <<EOF
stty -g > "$tmp/modes.before"
env $* ${view:-"$vdrhost" -L "$plugindir" -P vurazivaru -c "$tmp/config" --dry-run}
echo "view exited: \$?"
stty -g > "$tmp/modes.after"
if cmp -s "$tmp/modes.before" "$tmp/modes.after"; then echo "modes restored"; else echo "modes NOT restored"; fi
exec sleep 600
EOF
  # exec: the pane's process is then the script's shell, whatever the user's login shell.
  tmux new-session -d -s vz -x "${cols:-100}" -y 30 "exec env LANG=C.UTF-8 TERM=xterm-256color sh $tmp/run"
  wait_for 'No menu is open: m opens the main menu'
  [ "$(tmux display -p -t vz '#{alternate_on}')" = 1 ] || fail "the view is not on the alternate screen"
}

# The pane is back in its normal screen with the cursor shown.
restored() {
  wait_for "$1" 'modes restored'
  [ "$(tmux display -p -t vz '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  [ "$(tmux display -p -t vz '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden"
}

case $case in
  setup)
    printf 'OSDLanguage = 1\nvurazivaru.mode = 1\n' > "$tmp/config/setup.conf"
    start
    keys m
    wait_for '^ VDR' '> KDE-Desktop' '^   Einstellungen'
    keys Down Enter
    wait_for '^ Einstellungen' '> Plugins'
    keys Enter
    wait_for '^ Plugins' '> Web Browser'
    keys Enter
    # The page in German, in UTF-8, with the current item in reverse video.
    wait_for '^ Einstellungen - Plugins - vurazivaru' '> Modus: +KDE-Desktop' 'Transparenz: +12%' 'Skalierung: +Bildschirmmitte'
    screen -e | grep -q "$(printf '\033\\[7m') > Modus:" || fail "the current item is not in reverse video"
    screen -e | grep -q "$(printf '\033\\[7m')   Transparenz:" && fail "a second item is in reverse video"
    # Right on Mode: the text-mode browser's nine items at once.
    keys Right
    wait_for '> Modus: +Ruvozezododi' 'Schriftgröße im Menü: +14' 'Optimieren für: +LCD \(RGB\)' 'Rand vertikal: +30'
    absent 'Skalierung'
    aligned
    # The start page, edited with the colour keys, which show below the
    # items while editing: F2 toggles inserting, F3 deletes; 2 types "a".
    keys Down Right
    wait_for '> Start URL: +\[h\]ttp://localhost/' '^ editing: ' ' F1 ABC/abc +F2 Einfügen +F3 Löschen'
    keys F2
    wait_for '> Start URL: +\[\]http://localhost/' ' F2 Überschreiben'
    keys 2 F2 Right F3
    wait_for '> Start URL: +a\[t\]tp://localhost/' ' F2 Einfügen'
    keys Enter
    wait_for '> Start URL: +attp://localhost/' '^ m Menu'
    absent 'F1 ABC/abc'
    # The font size, one up; Enter stores and goes back to the Plugins list.
    keys Down Down
    wait_for '> Schriftgröße: +14'
    keys Right
    wait_for '> Schriftgröße: +15'
    keys Enter
    wait_for '^ Plugins' '> Web Browser'
    grep -qx 'vurazivaru.mode = 2' "$tmp/config/setup.conf" || fail "mode 2 not stored"
    grep -qx 'vurazivaru.fontSize = 15' "$tmp/config/setup.conf" || fail "the font size not stored"
    grep -qx 'vurazivaru.startURL = attp://localhost/' "$tmp/config/setup.conf" || fail "the start page not stored"
    [ "$(grep -c '^vurazivaru\.' "$tmp/config/setup.conf")" = 12 ] || fail "not all 12 keys stored"
    grep -qx 'OSDLanguage = 1' "$tmp/config/setup.conf" || fail "the host's line is gone"
    # Escape goes one level up at a time: Setup, the main menu, closed.
    keys Escape
    wait_for '^ Einstellungen' '> Plugins'
    keys Escape
    wait_for '^ VDR' '> Einstellungen'
    keys Escape
    wait_for 'No menu is open'
    # The main-menu entry follows the new mode.
    keys m
    wait_for '> Ruvozezododi'
    # A session: what it prints shows in the output pane.
    keys Enter
    wait_for '^executing: vidmuxd -X 1 ;/usr/sbin/links2 ' 'dry run, not executed: vidmuxd -X 1'
    # The pane wraps the long command; joined again, a blank at a line's end may be gone.
    screen | tr -d '\n' | grep -Eq -- '-html-user-font-size *15 *-html-image-scale' ||
      fail "the session does not use the stored font size"
    keys BSpace
    wait_for 'executing: killall links2; vidmuxd -X 0'
    keys q
    restored 'view exited: 0'
    ;;
  signal)
    start
    keys m
    wait_for '> Vurazivaru'
    pane=$(tmux display -p -t vz '#{pane_pid}')
    pid=$(pgrep -P "$pane" -x vdrhost) || fail "no vdrhost under the pane's shell"
    kill -TERM "$pid"
    restored 'view exited: 143'
    ;;
  hd)
    [ -n "$simlib" ] && [ -x "$pixmemctl" ] || { echo "terminal_test.sh: no driver simulator" >&2; exit 77; }
    "$pixmemctl" -d "$tmp/pixmem" init >/dev/null
    printf 'vurazivaru.mode = 1\nvurazivaru.X11alpha = 200\n' > "$tmp/config/setup.conf"
    start PIXMEMSIM_DIR="$tmp/pixmem" LD_PRELOAD="$simlib" ASAN_OPTIONS=verify_asan_link_order=0
    wait_for 'HD output \(simulated\)'
    wait_for 'autoformat +1 *$' 'osd_alpha +255 *$'
    keys m Enter
    wait_for 'executing: deskrun 1080 kde' 'osd_alpha +200 *$' 'autoformat +0 *$'
    keys Escape
    wait_for 'executing: chvt 7' 'autoformat +1 *$'
    keys q
    restored 'view exited: 0'
    ;;
  narrow)
    printf 'vurazivaru.mode = 1\n' > "$tmp/config/setup.conf"
    cols=60
    start
    wait_for '^ m Menu \|.*\| q quit *$'
    keys x
    wait_for '^-- unknown key: x -- output of the plugins'
    keys F5
    wait_for '^-- unknown key: ESC \[15~ -- output'
    # A known key clears it; the session's four passes take three seconds,
    # counted on the status line with the main menu still shown.
    keys m
    wait_for '> KDE-Desktop'
    absent 'unknown key'
    keys Enter
    wait_for '^-- busy: [0-9] s, the plugin is waiting' 'executing: deskrun 1080 kde'
    wait_for '^-- busy: [1-9] s, the plugin is waiting'
    # Then the session's empty menu, and how to end it.
    wait_for 'an empty menu: a session runs; Backspace ends it'
    absent 'busy: '
    keys BSpace
    wait_for 'executing: chvt 7' 'No menu is open'
    keys q
    restored 'view exited: 0'
    ;;
  vdr)
    run=$vdrhost
    # Without Debian's VDR: one line, before anything is built. As root,
    # the sandbox's entry hides /usr/bin/vdr.
    entry="$(dirname "$0")/../sandbox --enter $(dirname "$run")/../build/tests/tether"
    if [ "$(id -u)" = 0 ] && "$(dirname "$0")/../sandbox" --check 2>/dev/null; then
      : >"$tmp/novdr"
      # shellcheck disable=SC2016,SC2086
      $entry sh -c '[ -e /usr/bin/vdr ] && mount --bind "$1" /usr/bin/vdr; exec "$2" --vdr' \
        sh "$tmp/novdr" "$run" >"$tmp/novdr.out" 2>&1 && fail "scripts/run --vdr without /usr/bin/vdr succeeded"
      [ "$(wc -l <"$tmp/novdr.out")" = 1 ] && grep -q '/usr/bin/vdr' "$tmp/novdr.out" ||
        fail "scripts/run --vdr without /usr/bin/vdr: not one line naming it: $(cat "$tmp/novdr.out")"
    fi
    [ -x /usr/bin/vdr ] || { echo "terminal_test.sh: no Debian VDR (/usr/bin/vdr)" >&2; exit 77; }
    why=$("$(dirname "$0")/../sandbox" --check --network 2>&1) || { echo "terminal_test.sh: $why" >&2; exit 77; }
    view="$run --vdr --config=$tmp/config"
    # The first start may still build; VDR then starts.
    tries=2400
    start
    tries=200
    pane=$(tmux display -p -t vz '#{pane_pid}')
    viewpid=$(pgrep -P "$pane") || fail "no view under the pane's shell"
    # VDR's main menu: its own items, the plugin's entry, Setup; the colour keys.
    keys m
    wait_for '^ VDR' '^ >  1 Schedule' '^    4 Recordings' '^    5 Vurazivaru' '^    6 Setup' ' F1 Record '
    # Setup, Plugins, the plugin's page.
    keys 6
    wait_for '^ Setup - VDR 2\.' '^    9 Plugins'
    keys 9
    wait_for '^ Setup - Plugins' ' vurazivaru \('
    n=$(screen | sed -n 's/^ [ >]  *\([0-9]\) vurazivaru (.*/\1/p')
    [ -n "$n" ] || fail "the plugin has no number in the Plugins list"
    keys "$n"
    wait_for "^ Setup - Plugin 'vurazivaru'" '^ > Mode: +Vurazivaru' '^   start URL: +http://localhost/' \
      '^   transparency: +12%' '^   scaling mode: +Center'
    aligned
    keys Right
    # VDR changes the item first, then draws the page's new layout.
    wait_for '^ > Mode: +KDE-Desktop' '^   transparency: +12%'
    gone 'start URL'
    # Ok stores the page and goes back to the list; Menu closes the OSD.
    keys Enter
    wait_for '^ Setup - Plugins'
    keys m
    wait_for 'No menu is open'
    # The entry follows the mode; choosing it starts the session, whose
    # programs are the stand-ins, their calls in the output pane and the
    # simulated HD output beside the menu.
    keys m
    wait_for '^    5 KDE-Desktop' 'HD output \(simulated\)' 'autoformat +1 *$'
    keys 5
    wait_for '^called: deskrun 1080 kde' 'autoformat +0 *$' 'an empty menu: a session runs; Backspace ends it'
    keys BSpace
    wait_for '^called: chvt 7' 'autoformat +1 *$'
    keys q
    restored 'view exited: 0'
    grep -qx 'vurazivaru.mode = 1' "$tmp/config/setup.conf" || fail "the mode was not kept in --config's setup.conf"
    # VDR's private directory is gone with it (the line may be wrapped).
    dir=$(screen -J | sed -n "s/^vdrview: VDR's directory for this run: \([^ ]*\) (removed when the view ends)\$/\1/p")
    [ -n "$dir" ] || fail "the view did not name VDR's directory"
    [ ! -e "$dir" ] || fail "VDR's directory $dir is left"
    ;;
  vdrkill)
    [ -x /usr/bin/vdr ] || { echo "terminal_test.sh: no Debian VDR (/usr/bin/vdr)" >&2; exit 77; }
    why=$("$(dirname "$0")/../sandbox" --check --network 2>&1) || { echo "terminal_test.sh: $why" >&2; exit 77; }
    view="$vdrhost --vdr --config=$tmp/config"
    printf 'vurazivaru.mode = 1\n' >"$tmp/config/setup.conf"
    for moment in start setup session; do
      tries=2400
      start
      tries=200
      pane=$(tmux display -p -t vz '#{pane_pid}')
      viewpid=$(pgrep -P "$pane") || fail "no scripts/run under the pane's shell"
      # The entry's directory, which holds VDR's run: the TMPDIR that the
      # entry's tether gives the view, below the first process of its namespace.
      tether=$(pgrep -P "$viewpid" -x tether | head -n 1)
      [ -n "$tether" ] || fail "no tether of the entry under scripts/run"
      inner=$(pgrep -P "$(pgrep -P "$tether" | head -n 1)" -x vdrview) || fail "no view in the entry"
      dir=$(tr '\0' '\n' <"/proc/$inner/environ" | sed -n 's/^TMPDIR=//p')
      case $dir in */vz-entry-*) ;; *) fail "not the directory of an entry: $dir" ;; esac
      case $moment in
        setup)
          keys m
          wait_for '^ VDR' '^    6 Setup'
          keys 6
          wait_for '^ Setup - VDR 2\.' '^    9 Plugins'
          keys 9
          wait_for '^ Setup - Plugins' ' vurazivaru \('
          n=$(screen | sed -n 's/^ [ >]  *\([0-9]\) vurazivaru (.*/\1/p')
          keys "$n"
          wait_for "^ Setup - Plugin 'vurazivaru'" ;;
        session)
          keys m
          wait_for '^    5 KDE-Desktop'
          keys 5
          wait_for '^called: deskrun 1080 kde' 'a session runs' ;;
      esac
      pgrep -f -- "$dir/vz-vdr-.*/config" >/dev/null || fail "$moment: no VDR of $dir runs"
      kill -KILL "$viewpid"
      viewpid=
      # Nothing of the run is left: no process names its directory, no
      # namespace holds a mount of it, the entry's directory is gone.
      i=0
      while [ $i -lt 200 ]; do
        procs=$(pgrep -f -- "$dir" | tr '\n' ' ') || true
        mounts=$(grep -lF -- "$dir" /proc/[0-9]*/mountinfo 2>/dev/null | tr '\n' ' ') || true
        [ -z "$procs" ] && [ -z "$mounts" ] && [ ! -e "$dir" ] && break
        sleep 0.05
        i=$((i + 1))
      done
      [ -z "$procs" ] || fail "$moment: processes of $dir left after SIGKILL of the view: $procs"
      [ -z "$mounts" ] || fail "$moment: mounts of $dir left after SIGKILL of the view, in $mounts"
      [ ! -e "$dir" ] || fail "$moment: $dir left after SIGKILL of the view"
      end_tmux
    done
    ;;
  *)
    echo "terminal_test.sh: unknown case $case" >&2
    exit 2 ;;
esac
