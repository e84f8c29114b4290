# Chooses a path on the board the game wrote (debug builds, QN_DEBUG_BOARD_FILE):
# the longest chain of one colour through neighbouring cells (a bounded
# search), bonus chips left alone. Prints the chain's cell centres, one
# "x y" a line, in the game's coordinates; nothing when no chain of three
# exists.
#   awk -f ChooseBoardPath.awk BOARD
function walk(c, r, depth,    d, nc, nr, i) {
  seen[c, r] = 1
  chain[depth] = c " " r
  if (depth > bestLength) {
    bestLength = depth
    for (i = 1; i <= depth; i++) best[i] = chain[i]
  }
  if (depth < 12 && steps < 20000) {
    for (d = 0; d < 4; d++) {
      nc = c + dc[d]; nr = r + dr[d]
      if (nc < 0 || nr < 0 || nc >= cols || nr >= rows || seen[nc, nr]) continue
      if (kind[nc, nr] != kind[c, r]) continue
      steps++
      walk(nc, nr, depth + 1)
    }
  }
  seen[c, r] = 0
}
BEGIN {
  dc[0] = 1; dr[0] = 0; dc[1] = -1; dr[1] = 0; dc[2] = 0; dr[2] = 1; dc[3] = 0; dr[3] = -1
}
$1 == "board" { cols = $4; rows = $5; next }
NF == 5 { kind[$1, $2] = $3; x[$1, $2] = $4; y[$1, $2] = $5 }
END {
  bestLength = 0
  for (c = 0; c < cols; c++)
    for (r = 0; r < rows; r++) {
      if (kind[c, r] == "*" || kind[c, r] == "-") continue
      steps = 0
      walk(c, r, 1)
    }
  if (bestLength < 3) exit 0
  for (i = 1; i <= bestLength; i++) {
    split(best[i], at, " ")
    print x[at[1], at[2]], y[at[1], at[2]]
  }
}
