#!/usr/bin/env bash
# The game is told to close at its main menu (SIGTERM, as a session's
# log-out sends it) and its X server is killed 0 to 50 ms later, while the
# game takes its window down: ten closes, LANES (5 unless given) side by
# side, each on a server of its own. Every other close holds the game (under
# gdb) where it first waits in Xlib after the request, so that the server
# surely dies while the game waits for it there; a hold gdb cannot make
# fails the test on CI (QN_CI=1) and skips it elsewhere. Every close must end
# by itself within 10 s and not by a signal: with 0 when the window was down
# before the server went, else with 1 and the line that the display went
# away. Xlib's own handlers must never be what ends it.
#   XvfbDisplayLostAtClose.sh GAME GAMEDIR WORK [LANES]
set -u
game=$1
gamedir=$2
work=$3
lanes=${4:-5}
closes=10

. "$(dirname "$0")/XvfbCommon.sh"

log=/dev/null
rm -rf "$work"
copy_game "$work/game" nologos
base=$work

close_at() {  # number milliseconds
  local name="close $1 (server killed $2 ms after SIGTERM)"
  local xdg="$work/xdg-$1"
  log="$xdg/Velquor/Quenzar/log.html"
  launch_xvfb 1366 768 -noreset
  local number=${DISPLAY#:}
  (cd "$base/game" && XDG_DATA_HOME="$xdg" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./quenzar \
    >"$work/out-$1.txt" 2>&1) &
  gamepid=$!
  local i
  for ((i = 0; i < 600; i++)); do
    grep -qF "Main menu shown" "$log" 2>/dev/null && break
    kill -0 "$gamepid" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -qF "Main menu shown" "$log" 2>/dev/null; then
    echo "$name: no main menu: $(grep -v '^<' "$work/out-$1.txt" | tail -2 | tr '\n' ' ')" >>"$work/failures"
    cleanup
    return
  fi
  # The menu settled: nothing more is drawn until something changes.
  sleep 1.5
  local delay
  delay=$(printf '0.%03d' "$2")
  # The moment that matters, made sure of every other close: the game is
  # held where it first waits for the server's answer from Xlib after the
  # close request (taking its window down), and the server dies then.
  local hold=
  if [ $(($1 % 2)) -eq 0 ]; then
    hold=XIfEvent
    hold_at "$hold" "$delay" "$work/gdb-$1.txt"
  fi
  close_and_kill_server "$name" "$hold" "$delay" "$work/gdb-$1.txt"
  wait "$server" 2>/dev/null
  server=
  rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  judge_end "$name" "$work/out-$1.txt" && echo "$name: exit $status"
}

# The server is killed 0 to 50 ms after the SIGTERM, evenly over the closes.
close_by_number() { close_at "$1" $((($1 - 1) * 50 / (closes - 1))); }
run_lanes "$lanes" "$closes" close_by_number
exit 0
