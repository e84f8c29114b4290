#!/usr/bin/env bash
# The soak plays the data set it is given, not the one beside its program: on
# an empty folder the game cannot start, and the soak fails saying so.
#   SoakReadsTheDataSetItIsGiven.sh QNSOAK WORK
set -u
soak=$1
work=$2

rm -rf "$work"
mkdir -p "$work/empty"
SDL_AUDIODRIVER=dummy "$soak" --data_path "$work/empty" --seconds 1 --seed 1 >"$work/out.txt" 2>&1
status=$?
cat "$work/out.txt"
if [ "$status" -eq 0 ]; then
  echo "FAIL: the soak ran on an empty data folder" >&2
  exit 1
fi
grep -qF "the game did not start" "$work/out.txt" || { echo "FAIL: no word that the game did not start" >&2; exit 1; }
exit 0
