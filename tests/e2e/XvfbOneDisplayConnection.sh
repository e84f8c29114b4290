#!/usr/bin/env bash
# The game talks to its display over one connection from its first question
# (which displays there are) to its end. An X server started without
# -noreset, as xvfb-run starts it, resets when its last client leaves and
# drops a connection made during the reset: a game that left and came back
# would fail to start now and then. Here the server ends instead of
# resetting (-terminate), so leaving even once ends the display for good:
# the game must still reach its main menu and close with 0.
#   XvfbOneDisplayConnection.sh GAME GAMEDIR WORK
set -u
game=$1
gamedir=$2
work=$3

. "$(dirname "$0")/XvfbCommon.sh"

rm -rf "$work"
copy_game "$work/game" nologos
log="$work/xdg/Velquor/Quenzar/log.html"

# Nothing may ask whether it answers: that would be its last client leaving.
launch_xvfb 1366 768 -terminate
(cd "$work/game" && XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./quenzar \
  >"$work/out.txt" 2>&1) &
gamepid=$!
for ((i = 0; i < 600; i++)); do
  grep -qF "${ui_log[main_menu]}" "$log" 2>/dev/null && break
  kill -0 "$gamepid" 2>/dev/null || break
  sleep 0.1
done
grep -qF "${ui_log[main_menu]}" "$log" || fail "no main menu: $(grep -v '^<' "$work/out.txt" | tail -3)"
kill -0 "$server" 2>/dev/null || fail "the display ended under the game"
kill -TERM "$gamepid"
wait "$gamepid"
status=$?
gamepid=
[ "$status" -eq 0 ] || fail "the game ended with $status"
exit 0
