#!/usr/bin/env bash
# A command the soak or the simulated player refuses ends with status 2 and
# says why on standard error, and prints nothing on standard output: nothing
# there reads as a run that started. Levels past the data set's table are
# named by their number alone (past the table a level has no cluster), and a
# reversed range is said to be reversed.
#   ARefusedCommandSaysOnlyWhy.sh QNSOAK QNSIMULATE GAME_FOLDER WORK
set -u
soak=$1
simulate=$2
game=$3
work=$4

rm -rf "$work"
mkdir -p "$work"
# The table's rows, as the game reads them from its levels sheet.
levels=$(grep -c '<Element num=' "$game/data/levels.xml" 2>/dev/null || true)
[ "${levels:-0}" -gt 0 ] || { echo "FAIL: no level table in $game/data/levels.xml" >&2; exit 1; }
past=$((levels + 10))
printf 'lvl\tseed\tplayer\tstars\ttime\tall_done\tshare_left\tmoves\tstalled\n0\t0\texpert\t3\t0\t1\t0.5\t10\t0\n' \
  >"$work/lvl.tsv"

failed=0
# refused NAME EXPECTED_TEXT COMMAND...
refused() {
  local name=$1 expected=$2
  shift 2
  SDL_AUDIODRIVER=dummy "$@" >"$work/out.txt" 2>"$work/err.txt"
  local status=$?
  local row_failed=0
  if [ "$status" -ne 2 ]; then
    echo "FAIL: $name: status $status, not 2" >&2
    row_failed=1
  fi
  if [ -s "$work/out.txt" ]; then
    echo "FAIL: $name: standard output holds:" >&2
    sed 's/^/  /' "$work/out.txt" >&2
    row_failed=1
  fi
  if ! grep -qxF -- "$expected" "$work/err.txt"; then
    echo "FAIL: $name: no line \"$expected\" on standard error, which holds:" >&2
    sed 's/^/  /' "$work/err.txt" >&2
    row_failed=1
  fi
  [ "$row_failed" -eq 0 ] && echo "ok: $name"
  [ "$row_failed" -eq 0 ] || failed=1
}

refused "the soak, levels past the table" \
  "qnsoak: --pick-levels goes to level $past; the data set has $levels levels" \
  "$soak" --data_path "$game" --seconds 5 --seed 1 --pick-levels "$((levels + 1))-$past"
refused "the soak, a reversed range" \
  "qnsoak: --pick-levels 5-3 is reversed: give the lower level first (3-5)" \
  "$soak" --data_path "$game" --pick-levels 5-3
refused "the simulated player, levels past the table" \
  "qnsimulate: --levels goes to level $past; the data set has $levels levels" \
  "$simulate" --game "$game" --levels "$((levels + 1))-$past" --seeds 1
refused "the simulated player, a reversed range" \
  "qnsimulate: --levels 5-3 is reversed: give the lower level first (3-5)" \
  "$simulate" --game "$game" --levels 5-3
refused "the simulated player, results under an unknown header" \
  "qnsimulate: $work/lvl.tsv heads its first column \"lvl\", not \"level_from_0\" (or \"level\", as before)" \
  "$simulate" --game "$game" --no-play --results "$work/lvl.tsv"
exit "$failed"
