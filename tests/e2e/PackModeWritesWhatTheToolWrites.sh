#!/usr/bin/env bash
# "--pack" run on a copy of the game and its data folder writes data.dat
# byte-identical to qnpack on the same folder; the game then starts from the
# pack alone.
#   PackModeWritesWhatTheToolWrites.sh GAME QNPACK DATA WORK
set -u
game=$1
qnpack=$2
data=$3
work=$4
here=$(dirname "$0")

fail() {
  echo "FAIL: $1" >&2
  echo "--- log:"; cat "$work/xdg/Velquor/Quenzar/log.html" 2>/dev/null; echo
  exit 1
}

rm -rf "$work"
mkdir -p "$work/game" "$work/xdg"
cp "$game" "$work/game/quenzar"
cp -r "$data" "$work/game/data"
log="$work/xdg/Velquor/Quenzar/log.html"
run=(env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
  "$work/game/quenzar")

# The pack mode stays open with an empty window: closed once it has packed.
bash "$here/RunGameUntil.sh" "$log" "Packed" 20 -- "${run[@]}" --pack x || fail "pack mode did not end cleanly"
grep -qF 'Packed "data/" into "data.dat"' "$log" || fail "pack mode did not pack data/"
[ -f "$work/game/data.dat" ] || fail "no data.dat written"

"$qnpack" "$work/game/data" "$work/reference.dat" || fail "qnpack failed"
cmp "$work/game/data.dat" "$work/reference.dat" || fail "the game's pack differs from qnpack's"

# The folder gone, the game reads everything from the pack.
rm -rf "$work/game/data" "$log"
bash "$here/RunGameUntil.sh" "$log" "Window opened" 20 -- "${run[@]}" || fail "the game did not start from the pack"
grep -qF 'class="error"' "$log" && fail "the game logged an error reading the pack"
exit 0
