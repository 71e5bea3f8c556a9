#!/bin/sh
# The desktop's web view in a window (on Xvfb): "GAME SERVER DIR". The game opens the view over its
# picture on the loopback server's help page; a screenshot shows the page inside the rectangle the
# view was placed at and nowhere else; a link in the same frame and one for a new window load in
# the view, an https link opens outside (a stand-in xdg-open records it) and leaves the page as it
# was; the window moves and changes its shape, and the page follows; a click on the close button
# removes the page and sends one close message. A second run quits with the page shown. Skipped (77)
# without xvfb-run, xdotool, xwininfo or ImageMagick.
game="$1"
server="$2"
dir="$3"
label="web view"
. "$(dirname "$0")/game_run.sh"
. "$(dirname "$0")/game_server_run.sh"
[ "${VMF_WEB_VIEW_RUN:-1}" = 1 ] || { echo "$label: not in this build (a sanitizer tree, or no web view): skipped"; exit 77; }
for tool in xvfb-run xdotool xwininfo import convert; do
  command -v $tool >/dev/null 2>&1 || { echo "$label: no $tool: skipped"; exit 77; }
done
# ImageMagick's convert, not a stand-in of the same name.
convert -version 2>/dev/null | grep -q ImageMagick || { echo "$label: no ImageMagick convert: skipped"; exit 77; }
rm -rf "$dir"
mkdir -p "$dir/bin" || exit 1
cat > "$dir/bin/xdg-open" <<OPEN
#!/bin/sh
echo "\$1" >> "$dir/opened.txt"
OPEN
chmod +x "$dir/bin/xdg-open"
serve "$dir" || fail "the server did not start"
cat > "$dir/inside.sh" <<'INSIDE'
#!/bin/sh
# Runs on the X server: $1 the game, $2 the server's address, $3 the folder.
game="$1"; base="$2"; dir="$3"
log="$dir/home/state/vmf.log"
SDL_AUDIODRIVER=none "$game" --server "$base" --open web-view --data-dir "$dir/home" --frames 9000 > "$dir/run.txt" 2>&1 &
gpid=$!
# "stop": the game quits on SIGTERM (ending as the window's close button would, with the code
# 128 + 15); false when it ended otherwise.
stop() { kill -TERM $gpid 2>/dev/null; wait $gpid; [ $? -eq 143 ]; }
# "seen COUNT TEXT TENTHS": whether the log holds TEXT COUNT times within TENTHS tenths of a second.
seen() {
  tries=0
  until [ "$(grep -cF "$2" "$log" 2>/dev/null || true)" -ge "$1" ] 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt "$3" ] && return 1
    kill -0 $gpid 2>/dev/null || { echo "the game ended early"; cat "$dir/run.txt"; exit 1; }
    sleep 0.1
  done
}
# "await COUNT TEXT": waits up to 60 s for it.
await() { seen "$1" "$2" 600 || { echo "no \"$2\" (x$1) in the log"; stop; exit 1; }; }
# "click X Y COUNT TEXT": clicks until the log holds TEXT COUNT times (a click that reached a page
# still being laid out is lost; each try waits 20 s).
click() {
  for try in 1 2 3; do
    [ $try -gt 1 ] && echo "clicked again at $1 $2 for \"$4\""
    xdotool mousemove "$1" "$2" click 1
    seen "$3" "$4" 200 && return 0
  done
  echo "no \"$4\" (x$3) after three clicks at $1 $2"
  stop
  exit 1
}
shot() { import -window root "$dir/$1.png"; }
# The bounding box (W H X Y) of the screenshot's pixels of the page's background colour.
cream_box() {
  convert "$dir/$1.png" -fill black +opaque "#fbf4e4" -format "%@" info: | tr 'x+' '  '
}
# "where": the view's rectangle on the screen (px py vw vh), from its last placement in the
# window and the window's place.
where() {
  set -- $(grep -F "web view: placed in the window at" "$log" | tail -n 1 |
    sed 's/.*at \([0-9-]*\) \([0-9-]*\), \([0-9]*\) x \([0-9]*\)$/\1 \2 \3 \4/')
  [ -n "$4" ] || { echo "no placement in the log"; stop; exit 1; }
  eval "$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\)/wx=\1/p; s/^ *Absolute upper-left Y: *\(-*[0-9]*\)/wy=\1/p')"
  px=$((wx + $1)); py=$((wy + $2)); vw=$3; vh=$4
  echo "view $vw x $vh at $px $py on the screen"
}
# "inside SHOT": the screenshot's page background lies inside the view's rectangle and fills it
# (all but the title's band).
inside() {
  shot "$1"
  set -- $(cream_box "$1")
  echo "page background: $1 x $2 at $3 $4"
  [ "$3" -ge "$px" ] && [ "$4" -ge "$py" ] && [ $(($3 + $1)) -le $((px + vw)) ] && [ $(($4 + $2)) -le $((py + vh)) ] ||
    { echo "the page reaches outside its rectangle"; stop; exit 1; }
  [ $(($1 * 10)) -ge $((vw * 9)) ] && [ $(($2 * 10)) -ge $((vh * 7)) ] || { echo "the page does not fill its rectangle"; stop; exit 1; }
}
await 1 "web view: shows $base/web/page/help"
window=$(xdotool search --name '^Town Works$' | head -n 1)
where
sleep 1
inside help
# The rows of the page's menu: 48 pixels each under the 52 of the title.
row() { click $((px + vw / 3)) $((py + 52 + 48 * $1 + 24)) "$2" "$3"; }
row 0 1 "web view: shows $base/web/page/help_town"
row 0 2 "web view: shows $base/web/page/help"
row 1 1 "web view: shows $base/web/page/help_online"
row 0 3 "web view: shows $base/web/page/help"
row 2 1 "web view: opened outside https://example.invalid/vemra/support"
sleep 1
shot refused
# The window moves and takes another shape: the page goes with it and follows the game's area.
placed=$(grep -cF "web view: placed in the window at" "$log")
xdotool windowmove "$window" 20 30 windowsize "$window" 900 700
await $((placed + 1)) "web view: placed in the window at"
sleep 1
where
inside moved
click $((px + vw - 22)) $((py + 22)) 1 "open: the web view's close message arrived"
sleep 1
shot closed
stop || { echo "the game failed after the view closed"; exit 1; }
# Again, quitting while the page is shown: the page goes before the window.
log="$dir/home2/state/vmf.log"
SDL_AUDIODRIVER=none "$game" --server "$base" --open web-view --data-dir "$dir/home2" --frames 9000 > "$dir/run.txt" 2>&1 &
gpid=$!
await 1 "web view: shows $base/web/page/help"
stop || { echo "the game failed quitting with the page shown"; cat "$dir/run.txt"; exit 1; }
grep -q "^shutdown: " "$log" || { echo "no shutdown with the page shown"; exit 1; }
exit 0
INSIDE
# -noreset: the second run would otherwise meet the server resetting as the first one's clients leave.
xvfb-run -a -s "-screen 0 1024x900x24 -noreset" env PATH="$dir/bin:$PATH" sh "$dir/inside.sh" "$game" "http://127.0.0.1:$port" "$dir" \
  > "$dir/inside.txt" 2>&1
rc=$?
unserve
cat "$dir/inside.txt"
[ $rc -eq 0 ] || fail "the window run failed"
log="$dir/home/state/vmf.log"
[ "$(grep -c "web view: shows .*/web/page/help$" "$log")" -eq 3 ] || fail "the refused link changed the page"
[ "$(cat "$dir/opened.txt")" = "https://example.invalid/vemra/support" ] || fail "the browser got: $(cat "$dir/opened.txt")"
[ "$(grep -c "web view: closed by its button" "$log")" -eq 1 ] || fail "not one close by the button"
[ "$(grep -c "open: the web view's close message arrived" "$log")" -eq 1 ] || fail "not one close message"
# The page has left the window: no pixel of its background is left.
[ "$(convert "$dir/closed.png" -fill black +opaque "#fbf4e4" -format "%[fx:maxima]" info:)" = 0 ] ||
  fail "the page is still shown after its close button"
no_swallowed_failure
no_swallowed_failure "$dir/home2"
echo "$label: the page inside its rectangle, links in the view and outside, one close message"
