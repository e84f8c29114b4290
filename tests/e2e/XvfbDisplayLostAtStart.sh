#!/usr/bin/env bash
# The X server goes away while the game starts: at moments from 0.1 s to
# 2 s after its launch, so that it is gone while the game connects, while it
# makes its window, its GL context and its renderer, and while it loads the
# main menu; each moment ROUNDS times (3 unless given), and once more with
# the display named "unix:N" (the same local socket), the rounds side by
# side, each on a server of its own. Every start must end
# by itself with a failure's exit code and say why: that the display went
# away or, when the server was gone before the game asked, that the display
# could not be opened. Xlib's own handlers, which print and end the process
# from inside whichever call found the connection broken, must never be
# what ends it.
#
# A start that ends by a signal, or with a sanitizer's report of a fault,
# fails the test: a fault the OpenGL driver takes from a server that is gone
# must end as any other loss does, with the line and exit 1. The fault's
# stack is read from the core (or from the report) and shown.
#   XvfbDisplayLostAtStart.sh GAME GAMEDIR WORK [ROUNDS]
set -u
game=$1
gamedir=$2
work=$3
rounds=${4:-3}

. "$(dirname "$0")/XvfbCommon.sh"

# Each start has a log of its own; what fails is said from the outputs.
log=/dev/null
rm -rf "$work"
copy_game "$work/game" nologos
base=$work
# A fault's core lands in the game's folder (or where the kernel says; a
# core handed to a program cannot be read here).
ulimit -c unlimited 2>/dev/null
core_pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null)

moments=(0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.9 1.3 2.0)
failures=()
declare -A outcomes

# The stack of the faulting thread, innermost first, one "from LIBRARY" or
# "at FILE" per frame.
stack_of() {  # output core
  if grep -qF 'AddressSanitizer: SEGV' "$1"; then
    sed -n '/AddressSanitizer: SEGV/,/^SUMMARY/p' "$1" | grep -E '^ +#[0-9]+ '
  elif [ -s "$2" ]; then
    # gdb shows the innermost frame once more before the stack.
    gdb -batch -nx -ex 'bt 40' "$work/game/quenzar" "$2" 2>/dev/null | grep -E '^#[0-9]+ ' | awk '!seen[$0]++'
  fi
}

start() {  # round moment [host part of the display's name]
  local name="$1-$2" status
  local out="$work/out-$name.txt"
  rm -f "$work/game/core" "$work/game/core."*
  # Each round's starts follow one another on numbers of the round's own
  # (120, 140, ...): the next start's server comes once this game has ended.
  launch_xvfb_from $((100 + 20 * $1)) 1366 768 -noreset
  local number=${DISPLAY#:}
  DISPLAY=${3:-}$DISPLAY
  (cd "$work/game" && XDG_DATA_HOME="$work/xdg-$name" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./quenzar \
    >"$out" 2>&1) &
  gamepid=$!
  sleep "$2"
  kill -KILL "$server"
  wait "$server" 2>/dev/null
  server=
  # Killed, the server leaves its socket's file behind; it goes once the
  # game has ended. Its number stays this round's, so that a game that has
  # not connected yet finds no server rather than another test's.
  if ! wait_gone 30; then
    rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
    failures+=("$name s: still running 30 s after its display went away")
    outcomes[hang]=$((${outcomes[hang]:-0} + 1))
    return
  fi
  rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  wait "$gamepid"
  status=$?
  gamepid=
  local core
  core=$(ls "$work/game/core" "$work/game/core."* 2>/dev/null | head -1)
  local stack
  stack=$(stack_of "$out" "$core")
  if [ "$status" -ge 128 ] || [ -n "$stack" ]; then
    local how="signal $((status - 128))"
    [ "$status" -lt 128 ] && how="exit $status after a fault"
    outcomes["$how"]=$((${outcomes["$how"]:-0} + 1))
    if [ -z "$stack" ]; then
      failures+=("$name s: ended by $how; no stack to read (core pattern \"$core_pattern\")")
    else
      failures+=("$name s: ended by $how: $(echo "$stack" | head -20 | tr '\n' '|')")
    fi
    rm -f "$core"
    return
  fi
  outcomes["exit $status"]=$((${outcomes["exit $status"]:-0} + 1))
  local said=
  if grep -qF 'went away; the game ends' "$out"; then
    said="went away"
  elif grep -qF 'could not be opened' "$out"; then
    said="could not be opened"
  fi
  local xlib
  xlib=$(grep -E 'XIO: +fatal IO error|X Error of failed request' "$out" | head -2)
  if [ -n "$xlib" ]; then
    failures+=("$name s: ended by Xlib's own handler (exit $status): $xlib")
  elif [ "$status" -ne 1 ]; then
    failures+=("$name s: ended with $status: $(grep -v '^<' "$out" | tail -2 | tr '\n' ' ')")
  elif [ -z "$said" ]; then
    failures+=("$name s: ended with 1 without saying why: $(grep -v '^<' "$out" | tail -2 | tr '\n' ' ')")
  else
    echo "$name s: exit 1, $said"
  fi
}

# One round in a folder of its own (its server's display file, the game's
# folder where a core lands), written for the summary below.
round() {  # number [host part of the display's name]
  work="$base/round-$1"
  mkdir -p "$work"
  cp -rl "$base/game" "$work/game"
  local moment outcome
  for moment in "${moments[@]}"; do start "$1" "$moment" "${2:-}"; done
  for outcome in "${!outcomes[@]}"; do echo "$outcome:${outcomes[$outcome]}"; done >"$work/outcomes"
  [ ${#failures[@]} -eq 0 ] || printf '%s\n' "${failures[@]}" >"$work/failures"
}

pids=()
for ((r = 1; r <= rounds + 1; r++)); do
  host=
  [ "$r" -gt "$rounds" ] && host=unix
  (trap cleanup EXIT; round "$r" "$host") >"$base/round-$r.txt" 2>&1 &
  pids+=($!)
done
rounds=$((rounds + 1))
broken=0
for pid in "${pids[@]}"; do wait "$pid" || broken=1; done
for ((r = 1; r <= rounds; r++)); do
  grep -v 'Segmentation fault\|Aborted' "$base/round-$r.txt"
  while IFS=: read -r outcome number; do
    outcomes["$outcome"]=$((${outcomes["$outcome"]:-0} + number))
  done <"$base/round-$r/outcomes"
  [ -s "$base/round-$r/failures" ] && mapfile -t -O ${#failures[@]} failures <"$base/round-$r/failures"
done
for outcome in "${!outcomes[@]}"; do echo "$outcome: ${outcomes[$outcome]}"; done
[ "$broken" -eq 0 ] || fail "a round could not run its starts"
if [ ${#failures[@]} -gt 0 ]; then
  printf '%s\n' "${failures[@]}" >&2
  fail "${#failures[@]} of $((rounds * ${#moments[@]})) starts did not end as they should"
fi
exit 0
