# Reads the draw logs of frames (their "Bounds" lines) and prints a line for every text that leaves
# its window, or the screen when it is in none, and for every two texts of one window that overlap.
# A text belongs to the latest window (or badge, plate, any box the log names) drawn before it that
# holds its centre. Copies of one text a few points apart are its outline or shadow, taken as one.
# Figures (digits drawn from the digit sheet) are held to their box as texts are; marks (arrows and
# buttons) only keep the texts of their box clear of them. Only the screen's draws are logged: the
# map's plates, drawn on the world layer, have a test of their own. Set W and H to the screen's size.
function inside(i, l, t, r, b) { return tl[i] >= l - 2 && tt[i] >= t - 2 && tr[i] <= r + 2 && tb[i] <= b + 2 }
function describe(i) { return (kind[i] == "text" ? "" : kind[i] " ") "\"" tx[i] "\" (" tl[i] "," tt[i] "-" tr[i] "," tb[i] ")" }
function check(   i, j, w, ix, iy) {
  for (i = 1; i <= n; ++i) {
    w = owner[i]
    if (kind[i] == "mark") continue
    if (w == 0 && !inside(i, 0, 0, W, H)) print file ": " describe(i) " leaves the screen"
    if (w > 0 && !inside(i, wl[w], wt[w], wr[w], wb[w]))
      print file ": " describe(i) " leaves its " wk[w] " (" wl[w] "," wt[w] "-" wr[w] "," wb[w] ")"
  }
  for (i = 1; i <= n; ++i) {
    w = owner[i]
    if (w == 0 || kind[i] != "text") continue
    for (j = 1; j <= n; ++j) {
      if (j == i || owner[j] != w || (kind[j] == "text" && j > i)) continue
      ix = (tr[i] < tr[j] ? tr[i] : tr[j]) - (tl[i] > tl[j] ? tl[i] : tl[j])
      iy = (tb[i] < tb[j] ? tb[i] : tb[j]) - (tt[i] > tt[j] ? tt[i] : tt[j])
      # Lines of one box stand a little closer than their glyph cells are high.
      if (ix > 1 && iy > (tb[i] - tt[i]) / 8) print file ": " describe(i) " overlaps " describe(j)
    }
  }
}
FNR == 1 {
  if (NR > 1) check()
  file = FILENAME; sub(/.*\//, "", file)
  n = 0; m = 0
}
$1 == "Bounds" && $2 != "text" && $2 != "figure" && $2 != "mark" {
  ++m; wk[m] = $2; wl[m] = $3 + 0; wt[m] = $4 + 0; wr[m] = $5 + 0; wb[m] = $6 + 0
}
$1 == "Bounds" && ($2 == "text" || $2 == "figure" || $2 == "mark") {
  ++n; kind[n] = $2; tl[n] = $3 + 0; tt[n] = $4 + 0; tr[n] = $5 + 0; tb[n] = $6 + 0
  s = $0; sub(/^Bounds [a-z]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ ?/, "", s); tx[n] = s
  owner[n] = 0
  cx = (tl[n] + tr[n]) / 2; cy = (tt[n] + tb[n]) / 2
  for (k = m; k >= 1; --k)
    if (cx >= wl[k] && cx <= wr[k] && cy >= wt[k] && cy <= wb[k]) { owner[n] = k; break }
  # An outline's or shadow's copies: one text, its bounds their union.
  for (k = n - 1; k >= 1; --k)
    if (kind[k] == kind[n] && tx[k] == tx[n] && owner[k] == owner[n] && (tl[k] - tl[n]) ^ 2 <= 25 && (tt[k] - tt[n]) ^ 2 <= 25) {
      if (tl[n] < tl[k]) tl[k] = tl[n]
      if (tt[n] < tt[k]) tt[k] = tt[n]
      if (tr[n] > tr[k]) tr[k] = tr[n]
      if (tb[n] > tb[k]) tb[k] = tb[n]
      --n
      break
    }
}
END { if (NR > 0) check() }
