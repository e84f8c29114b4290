#!/usr/bin/env bash
# The whole game played from outside the process on a real X server (Xvfb),
# from a fresh per-user folder: the logos, the main menu, the first player
# typed in, the first level's start dialog and its tutorial, the level
# played to its end by dragging paths over the board (read from the board
# file a debug build writes), the summary, the shop with its tutorial, the
# second level's start dialog and tutorial, the in-game menu's restart and
# main menu, the level map, the options' window and full screen switches,
# and the exit question. A screenshot of each screen goes to LOOK; at the
# end "profiles.xml" holds the typed player with the level's stars, and
# every data name the run asked for is one the data check requires.
#   XvfbWholeGame.sh GAME GAMEDIR WORK LOOK [DEBUG [DATACHECK]]
# DEBUG 0: a build that writes no board file; the test is skipped (77).
set -u
game=$1
gamedir=$2
work=$3
look=$4
datacheck=${6:-}
if [ "${5:-1}" = 0 ]; then
  echo "Only a debug build writes the board this test plays from: skipped"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)

. "$here/XvfbCommon.sh"
started=$(date +%s.%N)
# Each screenshot with the seconds since the start, for a slow run's reading.
stamp() { awk -v a="$started" -v b="$(date +%s.%N)" -v n="$1" 'BEGIN { printf "%6.1f s  %s\n", b - a, n }'; }
# The screen is taken at once; its PNG is made while the game goes on.
converting=()
shot() {
  import -window root "$work/shots/$1.xwd"
  convert "$work/shots/$1.xwd" "$look/whole-$1.png" &
  converting+=("$!")
  stamp "$1"
}
rm -rf "$work"
mkdir -p "$work/game" "$work/xdg" "$work/shots" "$look"
cp "$game" "$work/game/quenzar"
cp -r "$gamedir/data" "$gamedir/logo" "$work/game/"
folder="$work/xdg/Velquor/Quenzar"
log="$folder/log.html"
board="$work/board.txt"

start_xvfb 1366 768

(cd "$work/game" && XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  QN_DEBUG_BOARD_FILE="$board" QN_NAMES_FILE="$work/names.txt" exec ./quenzar) &
gamepid=$!
wait_for "${ui_log[logos]}" 30 || fail "no logos"
sleep 1
shot 01-logo
wait_for "${ui_log[main_menu]}" 30 || fail "no main menu after the logos"
window=$(xdotool search --name Quenzar | head -1)
[ -n "$window" ] || fail "the window is not on the X server"
sleep 1
shot 02-main-menu

# The play button; with no player yet the first-profile dialog comes.
click_until menu_play "${ui_log[profiles_dialog]}" 5 || fail "play did not open the first-profile dialog"
shot 03-first-profile
# The box holds the default name: clear it, type one, OK, then next.
focus
xdotool key --window "$window" --delay 40 --repeat 12 BackSpace
xdotool type --window "$window" --delay 80 "Mira"
sleep 0.5
click first_profile_ok
sleep 0.8
shot 04-first-profile-made
click_until first_profile_next "${ui_log[level_start_dialog]}" 5 || fail "next did not open the first level's start dialog"
# The quest cells count up to what the level asks for.
sleep 1.2
shot 05-level-1-start

# Start: the level comes up and, once its start text has gone, the two
# pages of its tutorial.
click_until level_start "$(ui_level_started 0)" 5 || fail "start did not start the first level"
wait_for "$(ui_tutorial_page 1 1 2)" 30 || fail "no tutorial in the first level"
sleep 0.7
shot 06-level-1-tutorial-1
click_until tutorial_next "$(ui_tutorial_page 1 2 2)" 3 || fail "the tutorial's next did not turn the page"
sleep 0.3
shot 07-level-1-tutorial-2
click_until tutorial_next "$(ui_tutorial_done 1)" 3 || fail "the tutorial's last next did not close it"

# The board: each settled board is written whole with a running number;
# a drag along the longest chain of one colour is a move.
before_move() {  # moves made
  [ "$1" -eq 1 ] && shot "08-level-1-played"
  [ "$1" -gt 0 ] && stamp "move $1"
}
play_until 0 "$(ui_level_ended 0)" before_move || fail "$play_error"
stamp "level 0 ended after $played_moves moves"
# "... ended: score N, S stars": the S after the score.
stars=$(awk -v ended="$(ui_level_ended 0): score " '(at = index($0, ended)) {
    rest = substr($0, at + length(ended)); sub(/^[0-9]+, /, "", rest); print substr(rest, 1, 1); exit }' "$log")
if [ -z "$stars" ] || [ "$stars" -lt 1 ]; then fail "the first level was not won"; fi

# The summary with its stars; next, in the middle of its buttons, opens the
# shop with its tutorial.
wait_for "${ui_log[summary_dialog]}" 30 || fail "no summary after the first level"
sleep 2
shot 09-summary
click_until summary_next "${ui_log[shop_dialog]}" 5 || fail "the summary's next did not open the shop"
wait_for "$(ui_tutorial_page 0 1 1)" 5 || fail "no tutorial over the shop"
sleep 0.5
shot 10-shop-tutorial
click_until tutorial_next "$(ui_tutorial_done 0)" 3 || fail "the shop's tutorial did not close"
sleep 0.5
shot 11-shop

# Done in the shop: the second level's start dialog, its start, its tutorial.
click_until shop_done "${ui_log[level_start_dialog]}" 5 || fail "the shop's done did not open the next level"
sleep 1.2
shot 12-level-2-start
click_until level_start "$(ui_level_started 1)" 5 || fail "start did not start the second level"
wait_for "$(ui_tutorial_page 2 1 1)" 30 || fail "no tutorial in the second level"
sleep 0.7
shot 13-level-2-tutorial
click_until tutorial_next "$(ui_tutorial_done 2)" 3 || fail "the second level's tutorial did not close"
wait_board 0 20 || fail "the second level's board did not settle"
sleep 0.5
shot 14-level-2

# The in-game menu: restart gives a new board of the same level.
click_until field_menu "${ui_log[ingame_dialog]}" 5 || fail "the menu button did not open the in-game menu"
shot 15-ingame-menu
last=$(board_serial)
click ingame_restart
wait_board "$last" 20 || fail "restart did not bring a new board"
[ "$(head -1 "$board" | cut -d' ' -f3)" -eq 1 ] || fail "restart did not restart the second level"
# One start a try: the one the start dialog began and the restart's.
[ "$(count "$(ui_level_started 1)")" -eq 2 ] || fail "the log holds $(count "$(ui_level_started 1)") starts of two tries"
sleep 0.5
shot 16-level-2-restarted

# The in-game menu's main menu: the menu comes up and opens the level map.
click_until field_menu "${ui_log[ingame_dialog]}" 5 || fail "the menu button did not open the in-game menu again"
click_until ingame_main_menu "${ui_log[main_menu]}" 5 || fail "the in-game menu's main menu did not lead to the main menu"
wait_for "${ui_log[road_map]}" 10 || fail "the main menu did not open the level map"
wait_more "${ui_log[map_dialog]}" 0 10 || fail "the level map did not show"
sleep 0.5
shot 17-level-map
# The map's menu button: back to the main menu, whose play button, now that
# the player has progress, opens the map again; back once more.
click map_menu
sleep 1.2
shot 18-main-menu-again
maps=$(count "${ui_log[road_map]}")
click_until menu_play "${ui_log[road_map]}" 5 || fail "play did not open the level map"
[ "$(count "${ui_log[road_map]}")" -eq $((maps + 1)) ] || fail "play opened the map more than once"
wait_more "${ui_log[map_dialog]}" 1 10 || fail "the level map did not show from play"
click map_menu
sleep 1

# Options: to a window and back to full screen, then back to the menu.
click_until menu_options "${ui_log[options_dialog]}" 5 || fail "the options button did not open the options"
shot 19-options
click_until options_window "${ui_log[to_window]}" 5 || fail "the window switch did not make a window"
sleep 0.6
shot 20-options-windowed
click_until options_full_screen "${ui_log[to_full_screen]}" 5 || fail "the full-screen switch did not go full screen"
sleep 0.6
shot 21-options-full-screen
click options_back
sleep 1.2

# Exit, with its question; yes ends the game.
click_until menu_exit "${ui_log[exit_dialog]}" 5 || fail "the exit button did not ask"
shot 22-exit-question
# The game's peak resident memory over the whole run, two levels played.
echo "peak resident memory: $(awk '/VmHWM/ { print $2, $3 }' "/proc/$gamepid/status" 2>/dev/null)"
for ((try = 0; try < 3; try++)); do
  click exit_yes
  for ((i = 0; i < 50; i++)); do kill -0 "$gamepid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$gamepid" 2>/dev/null || break
done
kill -0 "$gamepid" 2>/dev/null && fail "yes in the exit question did not end the game"
wait "$gamepid"
status=$?
gamepid=
[ "$status" -eq 0 ] || fail "the game ended with $status"

wait "${converting[@]}"
profiles="$folder/profiles.xml"
[ -s "$profiles" ] || fail "no profiles.xml after the exit"
cat "$profiles"
grep -qF 'currentProfile="Mira"' "$profiles" || fail "the typed player is not current"
# The typed player's record: the first level's stars as the summary gave
# them, the crystals it paid, every tutorial seen done, full screen again.
record=$(sed -n '/<Profile name="Mira">/,/<\/Profile>/p' "$profiles")
[ -n "$record" ] || fail "the typed player has no record"
grep -qF "<Level num=\"0\" stars=\"$stars\"/>" <<<"$record" || fail "the first level's $stars stars are not stored"
crystals=$(sed -n 's/.*crystals="\([0-9]*\)".*/\1/p' <<<"$record")
if [ -z "$crystals" ] || [ "$crystals" -le 0 ]; then fail "no crystals stored after a won level"; fi
for tutorial in 0 1 2; do
  grep -qF "<Tutorial level=\"$tutorial\" complete=\"1\"/>" <<<"$record" || fail "tutorial $tutorial is not stored as done"
done
grep -qF 'is_windowed="0"' <<<"$record" || fail "the record does not keep full screen"
grep -qF 'class="error"' "$log" && fail "errors in the log"
if [ -n "$datacheck" ]; then
  [ -s "$work/names.txt" ] || fail "the run recorded no data names"
  "$datacheck" --names "$work/names.txt" || fail "the run asked for names the data check does not require"
fi
exit 0
