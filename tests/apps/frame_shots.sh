#!/bin/sh
# The frame around the game area, headless: "GAME FIXTURES DIR GOLDEN_DIR". The full panel with the
# pad held and its press effect fading, a tap on the compact-panel switch and the next start on the
# same data folder (which keeps the choice), the compact panel and a wide screen's side plates;
# every screenshot is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references).
game="$1"
fixtures="$2"
dir="$3"
golden="$4"
label="frame"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
TZ=UTC
export SDL_AUDIODRIVER TZ
run() {
  "$game" --headless --data-dir "$dir/$1" --screenshot-dir "$dir/shots" --script "$fixtures/frame_$2_run.txt" \
    > "$dir/$2.txt" 2>&1 || { cat "$dir/$2.txt"; exit 1; }
  no_swallowed_failure "$dir/$1"
}
run home full
run home next
run compact compact
run wide wide
shots="frame_mode0 frame_pad_held frame_effect_1 frame_effect_4 frame_effect_done frame_switched frame_next frame_mode1 frame_mode2"
if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
  mkdir -p "$golden" || exit 1
  for s in $shots; do cp "$dir/shots/$s.png" "$golden/$s.png" || exit 1; done
  echo "frame: references updated"
  exit 0
fi
# Whether two shots have the same rows from y down (the panel below the game area, whose title
# moves on between the shots).
same_below() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys, zlib
def rows(path):
    data = open(path, "rb").read()
    pos, idat, w, h, bpp = 8, b"", 0, 0, 4
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            bpp = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, out, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(bytes(line))
        prev = line
    return out
y = int(sys.argv[3])
sys.exit(0 if rows(sys.argv[1])[y:] == rows(sys.argv[2])[y:] else 1)
PY
}
# The effect fades and is gone by the ninth frame; the next start shows the saved choice.
cmp -s "$dir/shots/frame_effect_1.png" "$dir/shots/frame_effect_4.png" && { echo "frame: the effect does not change"; exit 1; }
same_below "$dir/shots/frame_effect_done.png" "$dir/shots/frame_mode0.png" 562 || { echo "frame: the effect outlived its frames"; exit 1; }
same_below "$dir/shots/frame_next.png" "$dir/shots/frame_switched.png" 688 || { echo "frame: the next start lost the mode"; exit 1; }
for s in $shots; do
  cmp "$dir/shots/$s.png" "$golden/$s.png" || { echo "frame: $s differs from the reference"; exit 1; }
done
echo "frame: the modes, the pad, the effect and the saved mode as the references"
