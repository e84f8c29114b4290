#!/usr/bin/env bash
# A log-out while a won level ends: level 1 is played to its quests done,
# and while "Quests done!" shows (its summary not open yet) the game is
# told to close (SIGTERM, as a session's log-out sends it) and its X server
# is killed: ten rounds, LANES (5 unless given) side by side, each on a
# server of its own. Every other round is killed 150 to 300 ms after the
# SIGTERM; the others hold the game (under gdb) where it first waits in Xlib
# after the SIGTERM, or where it begins to save the player's record, and
# the server dies there. A hold gdb cannot make fails the test on CI
# (QN_CI=1) and skips it elsewhere. Every round must end as
# XvfbDisplayLostAtClose.sh asks, and "profiles.xml" must hold what the
# level played on would have given: 3 stars and their 30 crystals.
#   XvfbDisplayLostAtLevelEnd.sh GAME GAMEDIR WORK [DEBUG [LANES]]
# DEBUG 0: a build that writes no board file; the test is skipped (77).
set -u
game=$1
gamedir=$2
work=$3
lanes=${5:-5}
rounds=10
if [ "${4:-1}" = 0 ]; then
  echo "Only a debug build writes the board this test plays from: skipped"
  exit 77
fi

. "$(dirname "$0")/XvfbCommon.sh"

log=/dev/null
rm -rf "$work"
copy_game "$work/game" nologos
base=$work
# The quests done begin the level's end (a debug build's line, as the log
# file has it); the summary pays it.
quests_done="Game field: playing -&gt; quests done"

# A try that went wrong before the close ends its game and server; the
# first (TRY 1) returns 2, so that the round is tried again, and the second
# is the round's failure.
again_or_fail() {  # try text
  cleanup
  if [ "$1" = 1 ]; then
    echo "$2; once more"
    return 2
  fi
  echo "$2, twice" >>"$work/failures"
}

# One try of a round; 2 when the level's summary opened before the SIGTERM
# (a loaded machine's long frame), or when the level could not be brought
# to its end (a click a loaded machine's game missed), so that the round is
# tried again.
try_round() {  # number try
  local hold="" delay=0 name
  case $(($1 % 4)) in
    1 | 3)
      delay=$(printf '0.%03d' $((150 + ($1 - 1) * 75 / 4)))
      name="round $1 (server killed $delay s after SIGTERM)"
      ;;
    2)
      hold=XIfEvent
      name="round $1 (held at its first XIfEvent)"
      ;;
    0)
      hold=GameProfile::Save
      name="round $1 (held as it begins to save)"
      ;;
  esac
  local folder="$work/xdg-$1/Velquor/Quenzar"
  log="$folder/log.html"
  board="$work/round-$1-board.txt"
  local profiles="$folder/profiles.xml"
  local out="$work/out-$1.txt"
  local gdbfile="$work/gdb-$1.txt"
  # A player who has seen the level's tutorial.
  rm -rf "$work/xdg-$1" "$board"
  mkdir -p "$folder"
  cat >"$profiles" <<'XML'
<Profiles currentProfile="Mira">
  <Profile name="Mira">
    <GameProfile crystals="0" last_cluster="0">
      <Tutorial level="1" complete="1"/>
    </GameProfile>
  </Profile>
</Profiles>
XML
  start_xvfb 1366 768
  local number=${DISPLAY#:}
  (cd "$base/game" && XDG_DATA_HOME="$work/xdg-$1" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    QN_DEBUG_BOARD_FILE="$board" exec ./quenzar >"$out" 2>&1) &
  gamepid=$!
  local why=
  if ! wait_for "${ui_log[main_menu]}" 60; then
    why="no main menu"
  else
    window=$(xdotool search --name Quenzar | head -1)
    if ! click_until menu_play "${ui_log[level_start_dialog]}" 5; then
      why="play did not open the first level's start dialog"
    elif ! click_until level_start "$(ui_level_started 0)" 5; then
      why="start did not start the first level"
    else
      # gdb takes the game now, while it plays: taking it stops it for a
      # while, which the end would make up for in one long frame.
      [ -n "$hold" ] && hold_at "$hold" 0 "$gdbfile"
      # Played on the side, so that the end is seen as it begins.
      (play_until 0 "$quests_done" || echo "$play_error" >"$work/play-$1.txt") &
      local player=$!
      while ! grep -qF "$quests_done" "$log" && kill -0 "$player" 2>/dev/null; do sleep 0.02; done
      kill "$player" 2>/dev/null
      wait "$player" 2>/dev/null
      if ! grep -qF "$quests_done" "$log"; then
        why=$(cat "$work/play-$1.txt" 2>/dev/null)
        grep -qF "playing -&gt; limit message" "$log" && why="the level was not won"
      elif grep -qF "Breakpoint 1, " "$gdbfile" 2>/dev/null; then
        why="gdb held it at $hold before the close"
      fi
    fi
  fi
  if [ -n "$why" ]; then
    again_or_fail "$2" "$name: $why: $(grep -v '^<' "$out" | tail -2 | tr '\n' ' ')"
    return
  fi
  # Into the end by 0.05 to 0.25 s.
  sleep "$(printf '0.%02d' $((($1 - 1) % 5 * 5 + 5)))"
  if grep -qF "$(ui_level_ended 0)" "$log"; then
    again_or_fail "$2" "$name: the summary opened before the SIGTERM"
    return
  fi
  close_and_kill_server "$name" "$hold" "$delay" "$gdbfile"
  wait "$server" 2>/dev/null
  server=
  rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  judge_end "$name" "$out" || return
  local record crystals
  record=$(sed -n '/<Profile name="Mira">/,/<\/Profile>/p' "$profiles")
  crystals=$(sed -n 's/.*crystals="\([0-9]*\)".*/\1/p' <<<"$record")
  if grep -qF '<Level num="0" stars="3"/>' <<<"$record" && [ "$crystals" = 30 ]; then
    echo "$name: exit $status, the level kept"
  else
    echo "$name: exit $status, the level lost: $(grep -o '<Level num="0"[^>]*>' <<<"$record" || echo no level 1), \
crystals ${crystals:-none}" >>"$work/failures"
  fi
}

round() {  # number
  try_round "$1" 1
  [ $? -eq 2 ] || return
  try_round "$1" 2
}

run_lanes "$lanes" "$rounds" round
exit 0
