#!/bin/sh
# Program runs of vmf_game as a person or a script would make them, one case per call:
#   desktop_test.sh GAME BUILD_DIR CASE
# Each case prints what it checked and exits non-zero on the first mismatch.
game="$1"
build="$2"
case_name="$3"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/game_run.sh"
fail() { echo "FAILED: $*"; exit 1; }
# expect CODE COMMAND...: runs it with output in $tmp/out and $tmp/err and checks the exit code; a
# run that succeeds on the usual data folder has caught no failure either.
expect() {
  want=$1; shift
  "$@" >"$tmp/out" 2>"$tmp/err"
  got=$?
  [ "$got" = "$want" ] || { cat "$tmp/out" "$tmp/err"; fail "$* exited $got, not $want"; }
  [ "$got" != 0 ] || no_swallowed_failure "$tmp/home"
}
has() { grep -q -e "$2" "$tmp/$1" || { cat "$tmp/$1"; fail "no \"$2\" in standard $1"; }; }
lines() { [ "$(wc -l <"$tmp/$1")" = "$2" ] || { cat "$tmp/$1"; fail "standard $1 is not $2 line(s)"; }; }

case "$case_name" in
  command_line)
    expect 0 "$game" --help
    for o in --headless --frames --script --screenshot-dir --scale --fullscreen --data-dir --lang --verbose --help --version; do
      has out "^  $o "
    done
    [ -s "$tmp/err" ] && fail "--help wrote to standard error"
    expect 0 "$game" --version
    has out "^vmf_game [0-9][0-9.]*$"
    for bad in "--bogus" "--frames" "--frames 0" "--frames x" "--scale 0" "--lang fr" "--headless=yes" "-x"; do
      # shellcheck disable=SC2086
      expect 2 "$game" $bad
      has err "^vmf_game: "
      has err "^usage: vmf_game"
      [ -s "$tmp/out" ] && fail "$bad wrote to standard output"
    done
    expect 0 "$game" --headless --data-dir="$tmp/home" --frames=4 --lang ja
    has out "done: 4 frames"
    echo "command line ok"
    ;;
  failures)
    # Each failure is exit 1 with one line naming it.
    printf 'screen 320 240\n1 down 0 1e40 5\n' >"$tmp/range.txt"
    expect 1 "$game" --headless --data-dir "$tmp/home" --script "$tmp/range.txt"
    has err "range.txt: script line 2: number out of range: 1e40"
    lines err 1
    expect 1 "$game" --headless --data-dir "$tmp/home" --script "$tmp/missing.txt"
    has err "cannot read the script"
    expect 1 "$game" --headless --data-dir "$tmp/home" --script "$tmp"
    has err "cannot read the script"
    : >"$tmp/file"
    printf '2 screenshot %s/file/shot.png\n3 quit\n' "$tmp" >"$tmp/shot.txt"
    expect 1 "$game" --headless --data-dir "$tmp/home" --script "$tmp/shot.txt"
    has err "script line 1: cannot write the screenshot $tmp/file/shot.png"
    lines err 1
    has out "done: 2 frames"
    expect 1 "$game" --headless --data-dir "$tmp/file"
    has err "cannot create the data folder"
    lines err 1
    # A storage move that cannot be finished at start-up (its journal is unreadable).
    mkdir -p "$tmp/broken/data.incoming.done"
    expect 1 "$game" --headless --data-dir "$tmp/broken"
    has err "^vmf_game: start-up failed: .*cannot read $tmp/broken/data.incoming.done"
    lines err 1
    # No display and no --headless: one line, exit 1, no data folder made.
    expect 1 env -u DISPLAY -u WAYLAND_DISPLAY "$game" --data-dir "$tmp/nodisplay" --frames 3
    has err "^vmf_game: no display to open a window on .*give --headless"
    lines err 1
    [ -s "$tmp/out" ] && fail "a run without a display wrote to standard output"
    [ -e "$tmp/nodisplay" ] && fail "a run without a display made its data folder"
    echo "failures ok"
    ;;
  frames)
    # Without --frames the run ends after the script's last frame; a shorter --frames says so.
    printf '2 screenshot a.png\n37 key press 13\n' >"$tmp/run.txt"
    expect 0 "$game" --headless --data-dir "$tmp/home" --script "$tmp/run.txt" --screenshot-dir "$tmp/shots"
    has out "done: 37 frames"
    [ -f "$tmp/shots/a.png" ] || fail "no screenshot in the screenshot folder"
    expect 0 "$game" --headless --data-dir "$tmp/home" --script "$tmp/run.txt" --frames 5
    has out "done: 5 frames"
    has err "warning: --frames 5 ends the run before the script's last frame (37)"
    echo "frames ok"
    ;;
  one_instance)
    mkdir -p "$tmp/home/data"
    expect 1 flock "$tmp/home/data/vmf.lock" "$game" --headless --data-dir "$tmp/home"
    has err "another instance is already using this data folder"
    lines err 1
    expect 0 "$game" --headless --data-dir "$tmp/home"
    echo "one instance ok"
    ;;
  folders)
    # The XDG folders, and the earlier builds' places moved once: saves and files out of the
    # cache, the binary preferences into the readable file. A half-made copy left by an
    # interrupted move is undone first.
    x="$tmp/xdg"
    mkdir -p "$x/cache/vmf/saves/slot0" "$x/cache/vmf/files" "$x/data/vmf/saves.incoming/half"
    printf 'save' >"$x/cache/vmf/saves/slot0/0_1.bin"
    printf 'file' >"$x/cache/vmf/files/a.txt"
    printf 'VMFPREF1\000\000\000\001i\000\000\000\001n\000\000\000\007' >"$x/data/vmf/prefs.bin"
    run() { expect 0 env HOME="$tmp/home" XDG_DATA_HOME="$x/data" XDG_CONFIG_HOME="$x/config" \
      XDG_CACHE_HOME="$x/cache" XDG_STATE_HOME="$x/state" "$game" --headless "$@"; }
    run
    [ "$(cat "$x/data/vmf/saves/slot0/0_1.bin")" = save ] || fail "the save was not moved"
    [ "$(cat "$x/data/vmf/files/a.txt")" = file ] || fail "the file was not moved"
    [ -e "$x/cache/vmf/saves" ] || [ -e "$x/cache/vmf/files" ] && fail "the old folders are still there"
    [ -e "$x/data/vmf/saves.incoming" ] && fail "the half-made copy is still there"
    grep -q '"n": 7' "$x/config/vmf/prefs.json" || fail "the preferences were not carried over"
    [ -e "$x/data/vmf/prefs.bin" ] && fail "the old preferences are still there"
    [ -f "$x/state/vmf/vmf.log" ] || fail "no log in the state folder"
    # Runs keep the last logs; a second start moves nothing and keeps everything.
    for i in 1 2 3 4 5 6; do run; done
    [ "$(ls "$x/state/vmf" | wc -l)" = 5 ] || { ls "$x/state/vmf"; fail "not five logs kept"; }
    [ "$(cat "$x/data/vmf/saves/slot0/0_1.bin")" = save ] || fail "the save changed"
    echo "folders ok"
    ;;
  verbose)
    expect 0 "$game" --headless --data-dir "$tmp/home"
    [ -s "$tmp/err" ] && { cat "$tmp/err"; fail "a quiet run wrote to standard error"; }
    grep -q "storage: " "$tmp/home/state/vmf.log" || fail "the framework's log is not in the log file"
    expect 0 "$game" --headless --data-dir "$tmp/home" --verbose
    has err "\[native\] storage: "
    echo "verbose ok"
    ;;
  install)
    # Installed as a distribution would, the program finds its data beside itself; a program
    # without its data says so.
    cmake --install "$build" --prefix "$tmp/usr" >/dev/null || fail "install failed"
    [ -x "$tmp/usr/bin/vmf_game" ] || fail "no bin/vmf_game"
    [ -f "$tmp/usr/share/vmf/settings/packer_key.txt" ] || fail "no share/vmf"
    [ -f "$tmp/usr/share/vmf/resources/vmf/language_packs.vpk" ] || fail "no built archives in share/vmf"
    if [ -e "$tmp/usr/share/vmf/.staged" ]; then fail "the staging mark is installed"; fi
    # The desktop menus' entry and the icon at the hicolor sizes.
    [ -f "$tmp/usr/share/applications/vmf.desktop" ] || fail "no desktop entry"
    for size in 16 24 32 48 64 128 256; do
      icon="$tmp/usr/share/icons/hicolor/${size}x${size}/apps/vmf.png"
      [ "$(head -c 8 "$icon" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no ${size}px icon"
    done
    expect 0 "$tmp/usr/bin/vmf_game" --headless --data-dir "$tmp/home"
    grep -q "game pack glyph.vpk: 2 images" "$tmp/home/state/vmf.log" || fail "the installed game did not load its pack"
    mkdir -p "$tmp/bare/bin"
    cp "$game" "$tmp/bare/bin/vmf_game"
    expect 1 "$tmp/bare/bin/vmf_game" --headless --data-dir "$tmp/home"
    has err "cannot find the game's data in $tmp/bare/share/vmf"
    echo "install ok"
    ;;
  window)
    # The window's size is kept in the preferences and the next start opens at it; the picture
    # takes the largest whole scale that fits.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    export ASAN_OPTIONS
    if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
      show() { "$@"; }
    elif command -v xvfb-run >/dev/null 2>&1; then
      show() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
    else
      echo "no display and no xvfb-run: skipped"
      exit 77
    fi
    expect 0 show "$game" --data-dir "$tmp/home" --frames 3 --scale 3 --verbose
    has out "^window 720x1200$"
    grep -q '"window.width": 720' "$tmp/home/config/prefs.json" || fail "the window's width was not kept"
    grep -q '"window.fullscreen": 0' "$tmp/home/config/prefs.json" || fail "full screen was not kept"
    expect 0 show "$game" --data-dir "$tmp/home" --frames 3 --verbose
    has out "^window 720x1200$"
    expect 0 show "$game" --data-dir "$tmp/home" --frames 3
    [ -s "$tmp/out" ] && { cat "$tmp/out"; fail "a quiet window run wrote to standard output"; }
    echo "window ok"
    ;;
  no_home)
    # Without HOME the folders have no private place to go: a failure naming the variables.
    nohome() { env -u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME "$@"; }
    expect 1 nohome "$game" --headless --frames 2
    has err "^vmf_game: cannot choose the folders: HOME is not set, nor is XDG_DATA_HOME; set HOME (or XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_STATE_HOME), or give --data-dir$"
    lines err 1
    [ -e /tmp/.local/share/vmf ] && fail "a folder was made under /tmp"
    expect 0 nohome "$game" --headless --frames 2 --data-dir "$tmp/home"
    has out "done: 2 frames"
    echo "no home ok"
    ;;
  stop_signals)
    # SIGTERM and SIGHUP end the run as a quit does (the frame finishes, the quit reaches the
    # game, the log closed), then exit 128 + the signal.
    for sig in TERM HUP; do
      rm -rf "$tmp/home"
      "$game" --headless --data-dir "$tmp/home" --frames 100000000 >"$tmp/out" 2>"$tmp/err" &
      pid=$!
      i=0
      # The signal comes once the boot's loader is done, however long a loaded machine takes to
      # get there: a loader still running at the quit is logged after it.
      until grep -q "^boot: to the title" "$tmp/home/state/vmf.log" 2>/dev/null; do
        sleep 0.1; i=$((i + 1)); [ $i -lt 600 ] || { kill -9 $pid; fail "the game did not reach the title"; }
      done
      kill -s $sig $pid
      i=0
      while kill -0 $pid 2>/dev/null; do
        sleep 0.1; i=$((i + 1)); [ $i -lt 300 ] || { kill -9 $pid; fail "SIG$sig did not end the run"; }
      done
      wait $pid
      got=$?
      want=$([ $sig = TERM ] && echo 143 || echo 129)
      [ "$got" = "$want" ] || { cat "$tmp/out" "$tmp/err"; fail "SIG$sig: exit $got, not $want"; }
      has out "^done: [0-9]* frames"
      [ "$(tail -n 1 "$tmp/home/state/vmf.log")" = "quit on SIG$sig" ] || { tail -n 3 "$tmp/home/state/vmf.log"; fail "the log does not end with the quit"; }
      grep -q "^shutdown: [0-9]* updates" "$tmp/home/state/vmf.log" || fail "SIG$sig: the quit did not reach the game"
    done
    echo "stop signals ok"
    ;;
  stale_writes)
    # Temporary files of writes killed part way go at the next start; nothing else does. No
    # process has an id past the largest the kernel gives (4194304).
    mkdir -p "$tmp/home/data/saves/x" "$tmp/home/config"
    : >"$tmp/home/data/saves/x/.0_1.bin.tmp99999999-1"
    : >"$tmp/home/config/.prefs.json.tmp99999998-7"
    : >"$tmp/home/data/saves/x/.notes.tmp"
    : >"$tmp/home/data/saves/x/0_1.bin.tmp99999999-1"
    expect 0 "$game" --headless --data-dir "$tmp/home" --frames 2
    [ -e "$tmp/home/data/saves/x/.0_1.bin.tmp99999999-1" ] && fail "a stale save temporary is left"
    [ -e "$tmp/home/config/.prefs.json.tmp99999998-7" ] && fail "a stale preferences temporary is left"
    [ -e "$tmp/home/data/saves/x/.notes.tmp" ] && [ -e "$tmp/home/data/saves/x/0_1.bin.tmp99999999-1" ] ||
      fail "a file that is not the writer's was removed"
    grep -q "^files: removed 2 temporary files of unfinished writes$" "$tmp/home/state/vmf.log" ||
      fail "the removal is not in the log"
    echo "stale writes ok"
    ;;
  full_disk)
    # No room on the disk (a file-size limit of 0 stands for it; standard error goes to a pipe,
    # which the limit does not touch): the log says so once on standard error. That a save that
    # does not fit keeps the old one is the engine's test of the replacing write.
    expect 0 "$game" --headless --data-dir "$tmp/home" --frames 2
    ( trap '' XFSZ; ulimit -f 0; exec "$game" --headless --data-dir "$tmp/home" --frames 2 2>&1 >/dev/null ) |
      cat >"$tmp/err"
    [ "$(grep -c "cannot write the log $tmp/home/state/vmf.log: File too large" "$tmp/err")" = 1 ] ||
      { cat "$tmp/err"; fail "the full log is not said once"; }
    grep -q "^quit$" "$tmp/home/state/vmf.1.log" || fail "the earlier run's log was not kept"
    echo "full disk ok"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
