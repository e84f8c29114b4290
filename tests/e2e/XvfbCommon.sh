# shellcheck shell=bash disable=SC2154
# Shared by the tests that run the game on an X server of their own (Xvfb).
# Sourced; the script sets log (the game's "log.html") and work (its
# scratch folder), game and gamedir for copy_game, and keeps the game's pid
# in gamepid. The game's places and log lines come with it (GameScreens.sh).

. "$(dirname "${BASH_SOURCE[0]}")/GameScreens.sh"

server=
gamepid=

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

# A server of the given size on a display number no other server holds: the
# server itself picks a free one and writes it to a descriptor once it
# listens. Exported as DISPLAY; further arguments go to the server.
launch_xvfb() {  # width height [server arguments]
  local width=$1 height=$2
  shift 2
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp "$@" 3>"$work/display" >/dev/null 2>&1 &
  server=$!
  for ((i = 0; i < 100; i++)); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  DISPLAY=:$(head -1 "$work/display")
  export DISPLAY
}

# A server that never resets (a reset drops the connections made while it
# runs), exported as DISPLAY once it answers.
start_xvfb() {  # width height
  launch_xvfb "$1" "$2" -noreset
  # Under a loaded machine the server can take seconds to answer.
  for ((i = 0; i < 300; i++)); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "Xvfb at $1x$2 did not answer"
}
