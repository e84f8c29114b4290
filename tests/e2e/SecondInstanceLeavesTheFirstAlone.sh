#!/usr/bin/env bash
# Starts the game, then a second one on the same per-user folder while the
# first runs. The second must end at once without a window and without
# touching the first one's log or folder, and ask the first to come to the
# front; the first must get the request and go on until it is closed.
#   SecondInstanceLeavesTheFirstAlone.sh GAME WORK
set -u
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work/xdg"
folder="$work/xdg/Velquor/Quenzar"
log="$folder/log.html"
export XDG_DATA_HOME="$work/xdg" SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY

first=""
fail() {
  echo "FAIL: $*"
  echo "--- first instance's log:"; cat "$log" 2>/dev/null; echo
  echo "--- first instance's debug output:"; cat "$work/first.err" 2>/dev/null
  echo "--- second instance's debug output:"; cat "$work/second.err" 2>/dev/null
  [ -n "$first" ] && kill -TERM "$first" 2>/dev/null
  exit 1
}
wait_for() {  # FILE MARKER SECONDS
  for ((i = 0; i < $3 * 10; i++)); do
    grep -qF "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

SDL_VIDEODRIVER=offscreen "$game" >"$work/first.out" 2>"$work/first.err" &
first=$!
wait_for "$log" "Window opened" 20 || fail "the first instance did not open its window"
cp "$log" "$work/log-before.html"
ls -A "$folder" >"$work/folder-before.txt"

# Under the dummy driver no window could open: the second must not need one.
SDL_VIDEODRIVER=dummy timeout 20 "$game" >"$work/second.out" 2>"$work/second.err"
status=$?
[ "$status" -eq 0 ] || fail "the second instance exited with $status"
grep -qF "Quenzar is already running; asked it to come to the front" "$work/second.err" ||
  fail "the second instance did not ask the first to come to the front"

wait_for "$log" "Another instance asked for this window" 10 || fail "the first instance never got the request"
before_size=$(stat -c %s "$work/log-before.html")
head -c "$before_size" "$log" | cmp -s - "$work/log-before.html" || fail "the first instance's log was rewritten"
[ "$(grep -cF "Quenzar started" "$log")" -eq 1 ] || fail "the second instance wrote to the first one's log"
ls -A "$folder" | cmp -s - "$work/folder-before.txt" || fail "the second instance changed the per-user folder"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"

kill -TERM "$first"
wait "$first"
status=$?
first=""
[ "$status" -eq 0 ] || fail "the first instance exited with $status when asked to close"
[ "$(tail -c 14 "$log")" = "</body></html>" ] || fail "the first instance's log is not complete"
echo "the second instance left the first alone"
