#!/usr/bin/env bash
# The game on a real X server (Xvfb) at two screen sizes: where it opens,
# what Alt+Enter does, and where clicks at the output's corners land in
# design space. Screenshots go to LOOK.
#   XvfbScreenModes.sh GAME DATA WORK LOOK
set -u
game=$1
data=$2
work=$3
look=$4

. "$(dirname "$0")/XvfbCommon.sh"

rm -rf "$work"
mkdir -p "$work/game" "$work/xdg" "$look"
cp "$game" "$work/game/quenzar"
cp -r "$data" "$work/game/data"
log="$work/xdg/Velquor/Quenzar/log.html"

start() {  # width height [windowed]
  # The player's record decides the first mode: a window only when it says so.
  rm -f "$work/xdg/Velquor/Quenzar/profiles.xml"
  if [ "${3:-}" = windowed ]; then
    mkdir -p "$work/xdg/Velquor/Quenzar"
    printf '<Profiles currentProfile="Ann">\n  <Profile name="Ann">\n    <GameProfile crystals="0" last_cluster="0" is_windowed="1"/>\n  </Profile>\n</Profiles>\n' \
      >"$work/xdg/Velquor/Quenzar/profiles.xml"
  fi
  start_xvfb "$1" "$2"
  rm -f "$log"
  XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$work/game/quenzar" &
  gamepid=$!
  wait_for "Window opened" 20 || fail "no window at $1x$2"
  # On a loaded machine the menu comes seconds after the window; the
  # screenshots show it.
  wait_for "Main menu shown" 30 || fail "no main menu at $1x$2"
  sleep 1
  window=$(xdotool search --name Quenzar | head -1)
  [ -n "$window" ] || fail "the window is not on the X server"
}

# A click at a client point, and the design point the game logged for it.
# A click sent while a slow machine is still mapping a full-screen window
# is lost, so it is sent again a few times before the test gives up.
click() {  # x y expected
  for ((try = 0; try < 4; try++)); do
    xdotool mousemove --window "$window" "$1" "$2" click 1
    wait_for "Click 1 at $3" 5 && return 0
  done
  fail "a click at ($1, $2) did not land at $3"
}

alt_enter() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --window "$window" alt+Return
  sleep 1.5
}

# The screenshot shows the main menu right side up: sky at the top of the
# screen, ground at the bottom.
upright() {  # screenshot
  local top bottom
  top=$(convert "$1" -crop 1x1+683+4 -depth 8 txt: | grep -o '([0-9,]*)' | head -1 | tr -d '()')
  bottom=$(convert "$1" -crop 1x1+683+763 -depth 8 txt: | grep -o '([0-9,]*)' | head -1 | tr -d '()')
  IFS=, read -r tr tg tb <<<"$top"
  IFS=, read -r br bg bb <<<"$bottom"
  [ "${tb:-0}" -gt "${tg:-0}" ] && [ "${tb:-0}" -gt 150 ] && [ "${bg:-0}" -gt "${bb:-0}" ] ||
    fail "$1 is not the menu right side up: ($top) at the top, ($bottom) at the bottom"
}

# 1366 x 768: windowed, Alt+Enter to full screen and back, drawing on.
start 1366 768 windowed
grep -qF "Screen 1366x768 windowed, visible design width 1366, target 0x0" "$log" || fail "not windowed at 1366x768"
import -window root "$look/xvfb-1366x768-windowed.png"
upright "$look/xvfb-1366x768-windowed.png"
click 0 0 "(-171.0, 0.0)"
click 1365 767 "(1194.0, 767.0)"
alt_enter
wait_for "SwitchWindowMode(false)" 5 || fail "Alt+Enter did not go full screen"
import -window root "$look/xvfb-1366x768-full.png"
upright "$look/xvfb-1366x768-full.png"
alt_enter
wait_for "SwitchWindowMode(true)" 5 || fail "the second Alt+Enter did not return to the window"
click 683 384 "(512.0, 384.0)"
kill -0 "$gamepid" || fail "the game ended after the switches"
grep -qF 'class="error"' "$log" && fail "errors at 1366x768"
cleanup

# 1280 x 1024: the window cannot fit; full screen with bars and the target.
start 1280 1024
grep -qF "Screen 1280x1024 full screen, visible design width 1024, target 1024x768" "$log" ||
  fail "not the full-screen layout at 1280x1024"
import -window root "$look/xvfb-1280x1024-full.png"
click 0 32 "(0.0, 0.0)"
click 1279 991 "(1023.2, 767.2)"
alt_enter
[ "$(count "PrepareSwitchScreenMode")" -eq 0 ] || fail "Alt+Enter switched although the window cannot fit"
kill -0 "$gamepid" || fail "the game ended after Alt+Enter"
grep -qF 'class="error"' "$log" && fail "errors at 1280x1024"
exit 0
