# shellcheck shell=bash disable=SC2154
# Shared by the tests that run the game on an X server of their own (Xvfb).
# Sourced; the script sets log (the game's "log.html") and work (its
# scratch folder), game and gamedir for copy_game, and keeps the game's pid
# in gamepid. The game's places and log lines come with it (GameScreens.sh).

. "$(dirname "${BASH_SOURCE[0]}")/GameScreens.sh"

server=
gamepid=
holder=

fail() {
  echo "FAIL: $1" >&2
  echo "--- log:"; sed 's/<div/\n<div/g' "$log" 2>/dev/null; echo
  exit 1
}

wait_for() {  # text seconds
  for ((i = 0; i < $2 * 10; i++)); do
    grep -qF "$1" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Waits for the game to end by itself; if it still runs after the time,
# kills it and returns 1.
wait_gone() {  # seconds
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 "$gamepid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -0 "$gamepid" 2>/dev/null || return 0
  kill -KILL "$gamepid"
  wait "$gamepid" 2>/dev/null
  gamepid=
  return 1
}

# How often the text is in the log.
count() { grep -oF "$1" "$log" 2>/dev/null | wc -l; }

# The game with its data in a folder of its own; with "nologos" it lists no
# logos, so the main menu comes at once.
copy_game() {  # folder [nologos]
  mkdir -p "$1"
  cp "$game" "$1/quenzar"
  cp -r "$gamedir/data" "$gamedir/logo" "$1/"
  if [ "${2:-}" = nologos ]; then printf 'LogoList;\n' >"$1/logo/logo.ini"; fi
}

# Ends the game (as a desktop session would) and the server.
cleanup() {
  [ -n "$gamepid" ] && kill -TERM "$gamepid" 2>/dev/null && wait "$gamepid" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  gamepid=
  server=
}
trap cleanup EXIT

# Starts a server of the given size that writes its display number to a
# descriptor once it listens; false when it has not within 10 s or has
# ended (another server holds the number asked for). Further arguments go
# to the server.
try_xvfb() {  # width height [server arguments]
  local width=$1 height=$2 i
  shift 2
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp "$@" 3>"$work/display" >/dev/null 2>&1 &
  server=$!
  for ((i = 0; i < 100; i++)); do
    [ -s "$work/display" ] && return 0
    kill -0 "$server" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# A server on a display number no other server holds: the server itself
# picks the lowest free one. Exported as DISPLAY.
launch_xvfb() {  # width height [server arguments]
  try_xvfb "$@" || fail "Xvfb did not start"
  DISPLAY=:$(head -1 "$work/display")
  export DISPLAY
}

# The same, on the first free display number from FIRST on rather than the
# lowest free one. A server that is killed frees its number at once, and a
# game still starting under it would connect to whichever server takes the
# number next (another test's): a script that kills servers under games
# still starting keeps to numbers of its own.
launch_xvfb_from() {  # first width height [server arguments]
  local first=$1 width=$2 height=$3 number
  shift 3
  for ((number = first; number < first + 20; number++)); do
    if try_xvfb "$width" "$height" ":$number" "$@"; then
      DISPLAY=:$number
      export DISPLAY
      return 0
    fi
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  done
  server=
  fail "Xvfb did not start on a display from :$first to :$((first + 19))"
}

# A server that never resets (a reset drops the connections made while it
# runs), exported as DISPLAY once it answers.
start_xvfb() {  # width height
  launch_xvfb "$1" "$2" -noreset
  # Under a loaded machine the server can take seconds to answer.
  for ((i = 0; i < 300; i++)); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "Xvfb at $1x$2 did not answer"
}

# Waits until the text is in the log more often than before.
wait_more() {  # text before seconds
  for ((i = 0; i < $3 * 10; i++)); do
    [ "$(count "$1")" -gt "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# The scripts below act on the game's window, which the script keeps in
# window (xdotool's id), full screen at 1366 x 768 (GameScreens.sh's places).
focus() { xdotool windowfocus --sync "$window" 2>/dev/null; }
# Clicks the place again until the text appears once more in the log (a
# dialog still moving takes none).
click_until() {  # place text seconds-each
  local before
  before=$(count "$2")
  for ((try = 0; try < 5; try++)); do
    focus
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(ui_xy "$1") click 1
    wait_more "$2" "$before" "$3" && return 0
  done
  return 1
}
# One click at the place, waiting for nothing.
click() {  # place
  focus
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(ui_xy "$1") click 1
}

# A debug build writes each settled board whole to the file QN_DEBUG_BOARD_FILE
# names (the script keeps it in board), with a running number.
board_serial() { [ -s "$board" ] && head -1 "$board" | cut -d' ' -f2 || echo 0; }
# A board newer than after, or the text (if given) in the log.
wait_board() {  # after seconds [text]
  for ((i = 0; i < $2 * 10; i++)); do
    [ "$(board_serial)" -gt "$1" ] && return 0
    [ -n "${3:-}" ] && grep -qF "$3" "$log" && return 0
    sleep 0.1
  done
  return 1
}
# One xdotool run: press on the chain's first cell, move through the
# others a frame or so apart, release on the last.
drag() {  # the chain's "x y" lines (game coordinates) on standard input
  local commands
  commands=$(awk -v window="$window" '{
      printf "mousemove --window %s %d %d ", window, $1 + 171.5, $2 + 0.5
      printf (NR == 1 ? "mousedown 1 sleep 0.05 " : "sleep 0.05 ")
    } END { print "mouseup 1" }')
  focus
  # shellcheck disable=SC2086
  xdotool $commands
}
# Plays the level by dragging the longest chain of one colour on each board
# it settles on (ChooseBoardPath.awk), until the text is in the log; before
# each drag it runs the command given (if any) with the moves made so far.
# Sets played_moves; on a failure returns 1 with the reason in play_error.
play_until() {  # level text [command]
  local level=$1 text=$2 moves=0 last=0 written
  play_error=
  while ! grep -qF "$text" "$log"; do
    wait_board "$last" 20 "$text" || { play_error="the board of level $level did not settle"; return 1; }
    grep -qF "$text" "$log" && break
    last=$(board_serial)
    cp "$board" "$work/board-$last.txt"
    written=$(head -1 "$work/board-$last.txt" | cut -d' ' -f3)
    [ "$written" -eq "$level" ] || { play_error="the board file is of level $written, not $level"; return 1; }
    awk -f "$(dirname "${BASH_SOURCE[0]}")/ChooseBoardPath.awk" "$work/board-$last.txt" >"$work/path.txt"
    [ -s "$work/path.txt" ] || { play_error="no chain of three on board $last"; return 1; }
    [ -n "${3:-}" ] && "$3" "$moves"
    drag <"$work/path.txt"
    moves=$((moves + 1))
    [ "$moves" -le 60 ] || { play_error="level $level did not end after 60 moves"; return 1; }
    # A drag the board refused leaves it as it was: the same board again.
    wait_board "$last" 8 "$text" || last=$((last - 1))
  done
  played_moves=$moves
}

# Holds the game under gdb at its next call of the function: gdb attaches in
# the background and the game runs on; once it is held there, gdb kills the
# server after the delay and lets the game go on. gdb's words go to the file.
# 1 when gdb has not taken the game (not installed, or not let attach).
hold_at() {  # function seconds file
  local i
  holder=
  rm -f "$3.ready"
  if ! command -v gdb >/dev/null; then
    echo "gdb is not installed" >"$3"
    return 1
  fi
  gdb -q -batch -nx -p "$gamepid" -ex 'handle SIGTERM nostop noprint pass' -ex "break $1" \
    -ex "shell touch $3.ready" -ex continue -ex "shell sleep $2; kill -KILL $server" -ex "bt 16" -ex detach \
    >"$3" 2>&1 &
  holder=$!
  for ((i = 0; i < 600; i++)); do
    [ -e "$3.ready" ] && return 0
    kill -0 "$holder" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# After hold_at: waits (30 s at most) for gdb to be done, the game held there
# or ended without getting there, and kills the server if gdb has not. True
# when the game was held there.
held() {  # file
  local i
  for ((i = 0; i < 300; i++)); do
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
  holder=
  kill -KILL "$server" 2>/dev/null
  grep -q "Breakpoint 1, " "$1"
}
# A hold gdb could not make: on CI (QN_CI=1, set by .ci/run) the round
# fails; elsewhere it is noted, and the test is skipped at its end.
note_unheld() {  # round's name where file
  local why
  why=$(grep -E "ptrace|attach|not installed|No symbol|exited" "$3" | head -1)
  [ -n "$why" ] || why="it never got there"
  if [ "${QN_CI:-0}" = 1 ]; then
    echo "$1: gdb could not hold the game at $2: $why" >>"$work/failures"
  else
    echo "$1: gdb could not hold the game at $2: $why" >>"$work/unheld"
  fi
}
# Tells the game to close (SIGTERM, as a session's log-out does) and kills
# its server: after the delay, or, where a hold is named, once gdb holds the
# game there (hold_at set it before).
close_and_kill_server() {  # round's name, hold or "", seconds, gdb's file
  kill -TERM "$gamepid"
  if [ -n "$2" ] && [ -n "$holder" ]; then
    held "$4" || note_unheld "$1" "$2" "$4"
    return
  fi
  sleep "$3"
  kill -KILL "$server"
  [ -z "$2" ] || note_unheld "$1" "$2" "$4"
}

# Runs the rounds 1 to ROUNDS in LANES side by side, each lane on servers of
# its own in a folder of its own (work): one lane takes every LANES-th round,
# the function given with the round's number. A round writes what went wrong
# to "$work/failures", a hold it could not make to "$work/unheld" (see
# note_unheld). Prints what the rounds said; fails with what went wrong, or
# skips (77) with the holds that could not be made.
run_lanes() {  # lanes rounds function
  local base=$work pids=() l pid failures unheld
  for ((l = 1; l <= $1; l++)); do
    (
      trap cleanup EXIT
      work="$base/lane-$l"
      mkdir -p "$work"
      : >"$work/failures"
      : >"$work/unheld"
      for ((n = l; n <= $2; n += $1)); do "$3" "$n"; done
    ) >"$base/lane-$l.txt" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  work=$base
  grep -hv " Killed " "$base"/lane-*.txt
  failures=$(cat "$base"/lane-*/failures 2>/dev/null)
  if [ -n "$failures" ]; then
    echo "$failures" >&2
    fail "$(echo "$failures" | wc -l) of $2 rounds did not end as they should"
  fi
  unheld=$(cat "$base"/lane-*/unheld 2>/dev/null)
  if [ -n "$unheld" ]; then
    echo "$unheld"
    echo "Skipped: $(echo "$unheld" | wc -l) of the rounds could not be held where they should (QN_CI=1 fails)"
    exit 77
  fi
}

# Waits for the game to end after its server was killed, and judges how it
# ended: by itself within 10 s, not by a signal nor by Xlib's own handler,
# with 0, or with 1 and the line that the display went away. Sets status;
# what went wrong goes to "$work/failures" and returns 1.
judge_end() {  # round's name, the game's output
  local xlib
  if ! wait_gone 10; then
    echo "$1: still running 10 s after its display went away" >>"$work/failures"
    return 1
  fi
  wait "$gamepid"
  status=$?
  gamepid=
  xlib=$(grep -E 'XIO: +fatal IO error|X Error of failed request' "$2" | head -2)
  if [ "$status" -ge 128 ]; then
    echo "$1: ended by signal $((status - 128))" >>"$work/failures"
  elif [ -n "$xlib" ]; then
    echo "$1: ended by Xlib's own handler (exit $status): $xlib" >>"$work/failures"
  elif [ "$status" -eq 1 ] && ! grep -qF 'went away; the game ends' "$2"; then
    echo "$1: ended with 1 without saying why: $(grep -v '^<' "$2" | tail -2 | tr '\n' ' ')" >>"$work/failures"
  elif [ "$status" -gt 1 ]; then
    echo "$1: ended with $status: $(grep -v '^<' "$2" | tail -2 | tr '\n' ' ')" >>"$work/failures"
  else
    return 0
  fi
  return 1
}
