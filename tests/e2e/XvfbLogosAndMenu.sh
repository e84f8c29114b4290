#!/usr/bin/env bash
# The game from a fresh per-user folder on a real X server (Xvfb): the logos,
# then the main menu; its play button opens the first-profile dialog, a
# typed name makes the first player, the play road goes on to the first
# level's start dialog and its start to the level. Closing the game saves
# "profiles.xml" and ends with 0. Screenshots go to LOOK.
#   XvfbLogosAndMenu.sh GAME GAMEDIR WORK LOOK
set -u
game=$1
gamedir=$2
work=$3
look=$4

. "$(dirname "$0")/XvfbCommon.sh"

rm -rf "$work"
mkdir -p "$work/game" "$work/xdg" "$look"
cp "$game" "$work/game/quenzar"
cp -r "$gamedir/data" "$gamedir/logo" "$work/game/"
log="$work/xdg/Velquor/Quenzar/log.html"

start_xvfb 1366 768

(cd "$work/game" && XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./quenzar) &
gamepid=$!
wait_for "${ui_log[logos]}" 30 || fail "no logos"
sleep 1
import -window root "$look/xvfb-logo.png"
wait_for "${ui_log[main_menu]}" 30 || fail "no main menu after the logos"
# The fade-in of the menu's controls and a few frames of its effects.
sleep 1.5
import -window root "$look/xvfb-main-menu.png"

# Full screen at 1366 x 768 (GameScreens.sh's places). The play button.
window=$(xdotool search --name Quenzar | head -1)
[ -n "$window" ] || fail "the window is not on the X server"
click() {  # place
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(ui_xy "$1") click 1
}
for ((try = 0; try < 4; try++)); do
  click menu_play
  wait_for "${ui_log[road_first_profile]}" 5 && break
done
grep -qF "${ui_log[road_first_profile]}" "$log" || fail "play did not run the play road"
sleep 1
import -window root "$look/xvfb-first-profile.png"

# The box holds the default name: clear it, type one, OK, then next.
xdotool windowfocus --sync "$window" 2>/dev/null
for ((i = 0; i < 12; i++)); do xdotool key --window "$window" BackSpace; sleep 0.05; done
xdotool type --window "$window" --delay 80 "Mira"
sleep 0.5
click first_profile_ok
sleep 1.5
import -window root "$look/xvfb-first-profile-made.png"
click first_profile_next
wait_for "${ui_log[road_first_level]}" 10 || fail "next did not lead to the first level"
sleep 2
import -window root "$look/xvfb-level-start.png"
click level_start
wait_for "$(ui_level_started 0)" 10 || fail "start did not start the first level"
sleep 3
import -window root "$look/xvfb-level-1.png"

kill -TERM "$gamepid"
wait "$gamepid"
status=$?
gamepid=
[ "$status" -eq 0 ] || fail "the game ended with $status"
[ -s "$work/xdg/Velquor/Quenzar/profiles.xml" ] || fail "no profiles.xml after closing"
grep -qF 'currentProfile="Mira"' "$work/xdg/Velquor/Quenzar/profiles.xml" || fail "the typed player is not current"
grep -qF 'class="error"' "$log" && fail "errors in the log"
exit 0
