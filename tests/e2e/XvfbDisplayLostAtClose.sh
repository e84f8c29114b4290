#!/usr/bin/env bash
# The game is told to close at its main menu (SIGTERM, as a session's
# log-out sends it) and its X server is killed 0 to 50 ms later, while the
# game takes its window down: ten closes, LANES (5 unless given) side by
# side, each on a server of its own. Every other close holds the game (under
# gdb) where it first waits in Xlib after the request, so that the server
# surely dies while the game waits for it there. Every close must end by itself within
# 10 s and not by a signal: with 0 when the window was down before the
# server went, else with 1 and the line that the display went away. Xlib's
# own handlers must never be what ends it.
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
  local name="close $1 (server killed $2 ms after SIGTERM)" status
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
  if [ $(($1 % 2)) -eq 1 ]; then
    kill -TERM "$gamepid"
    sleep "$delay"
    kill -KILL "$server"
  else
    # The moment that matters, made sure of: the game is held where it
    # first waits for the server's answer from Xlib after the close request
    # (taking its window down), and the server dies then.
    gdb -q -batch -nx -p "$gamepid" -ex 'handle SIGTERM nostop noprint pass' -ex 'break XIfEvent' \
      -ex "shell kill -TERM $gamepid" -ex continue -ex "shell sleep $delay; kill -KILL $server" -ex detach \
      >"$work/gdb-$1.txt" 2>&1
    kill -KILL "$server" 2>/dev/null
  fi
  wait "$server" 2>/dev/null
  server=
  rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  if ! wait_gone 10; then
    echo "$name: still running 10 s after its display went away" >>"$work/failures"
    return
  fi
  wait "$gamepid"
  status=$?
  gamepid=
  local xlib
  xlib=$(grep -E 'XIO: +fatal IO error|X Error of failed request' "$work/out-$1.txt" | head -2)
  if [ "$status" -ge 128 ]; then
    echo "$name: ended by signal $((status - 128))" >>"$work/failures"
  elif [ -n "$xlib" ]; then
    echo "$name: ended by Xlib's own handler (exit $status): $xlib" >>"$work/failures"
  elif [ "$status" -eq 1 ] && ! grep -qF 'went away; the game ends' "$work/out-$1.txt"; then
    echo "$name: ended with 1 without saying why: $(grep -v '^<' "$work/out-$1.txt" | tail -2 | tr '\n' ' ')" \
      >>"$work/failures"
  elif [ "$status" -gt 1 ]; then
    echo "$name: ended with $status: $(grep -v '^<' "$work/out-$1.txt" | tail -2 | tr '\n' ' ')" >>"$work/failures"
  else
    echo "$name: exit $status"
  fi
}

# One lane takes every LANES-th close, in a folder of its own.
lane() {  # number
  work="$base/lane-$1"
  mkdir -p "$work"
  : >"$work/failures"
  local n
  for ((n = $1; n <= closes; n += lanes)); do close_at "$n" $(((n - 1) * 50 / (closes - 1))); done
}

pids=()
for ((l = 1; l <= lanes; l++)); do
  (trap cleanup EXIT; lane "$l") >"$base/lane-$l.txt" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
grep -hv " Killed " "$base"/lane-*.txt
failures=$(cat "$base"/lane-*/failures 2>/dev/null)
if [ -n "$failures" ]; then
  echo "$failures" >&2
  fail "$(echo "$failures" | wc -l) of $closes closes did not end as they should"
fi
exit 0
