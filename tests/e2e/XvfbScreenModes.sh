#!/usr/bin/env bash
# The game on a real X server (Xvfb) at three screen sizes: where it opens,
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
  wait_for "${ui_log[main_menu]}" 30 || fail "no main menu at $1x$2"
  sleep 1
  window=$(xdotool search --name Quenzar | head -1)
  [ -n "$window" ] || fail "the window is not on the X server"
}

# A click at a client point, and the design point the game logged for it
# (every build logs it with QN_DEBUG_LOG set, as CTest sets it for these
# tests).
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

# A screenshot of the screen (or of the window) that shows the main menu right side up: sky at
# the top, ground at the bottom. A loaded machine may take seconds over the
# first frames, so the screen is taken again for a while before the test
# gives up.
upright() {  # screenshot [window]
  local top bottom
  for ((try = 0; try < 20; try++)); do
    import -window "${2:-root}" "$1"
    top=$(convert "$1" -crop 1x1+683+4 -depth 8 txt: | grep -o '([0-9,]*)' | head -1 | tr -d '()')
    bottom=$(convert "$1" -crop 1x1+683+763 -depth 8 txt: | grep -o '([0-9,]*)' | head -1 | tr -d '()')
    IFS=, read -r tr tg tb <<<"$top"
    IFS=, read -r br bg bb <<<"$bottom"
    [ "${tb:-0}" -gt "${tg:-0}" ] && [ "${tb:-0}" -gt 150 ] && [ "${bg:-0}" -gt "${bb:-0}" ] && return 0
    sleep 0.5
  done
  fail "$1 is not the menu right side up: ($top) at the top, ($bottom) at the bottom"
}

# 1366 x 768: windowed, Alt+Enter to full screen and back, drawing on.
start 1366 768 windowed
grep -qF "Screen 1366x768 windowed, visible design width 1366, target 0x0" "$log" || fail "not windowed at 1366x768"
upright "$look/xvfb-1366x768-windowed.png"
click 0 0 "(-171.0, 0.0)"
click 1365 767 "(1194.0, 767.0)"
alt_enter
wait_for "SwitchWindowMode(false)" 5 || fail "Alt+Enter did not go full screen"
upright "$look/xvfb-1366x768-full.png"
alt_enter
wait_for "SwitchWindowMode(true)" 5 || fail "the second Alt+Enter did not return to the window"
click 683 384 "(512.0, 384.0)"
kill -0 "$gamepid" || fail "the game ended after the switches"
grep -qF 'class="error"' "$log" && fail "errors at 1366x768"
cleanup

# The size the renderer last laid out for, as the log says, and the window's
# client size as the X server has it.
laid_out() { grep -o 'Screen [0-9]*x[0-9]*' "$log" | tail -1 | cut -d' ' -f2; }
server_size() {
  xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# 1920 x 1080, no window manager: full screen, a window, full screen again.
# The last request is never carried out (no window manager answers it), so
# the window keeps the window's size, and the game lays out for that.
start 1920 1080
grep -qF "Screen 1920x1080 full screen" "$log" || fail "not full screen at 1920x1080"
wait_for "${ui_log[main_menu]}" 30 || fail "no main menu at 1920x1080"
alt_enter
wait_for "SwitchWindowMode(true)" 20 || fail "Alt+Enter did not leave full screen at 1920x1080"
alt_enter
wait_for "SwitchWindowMode(false)" 20 || fail "the second Alt+Enter did not ask for full screen"
# The layout the renderer took is logged once the switch is done.
for ((i = 0; i < 100; i++)); do
  grep -o 'Screen [0-9]*x[0-9]* [a-z ]*' "$log" | tail -1 | grep -qF "full screen" && break
  sleep 0.1
done
upright "$look/xvfb-1920x1080-full-again.png" "$window"
[ "$(laid_out)" = "$(server_size)" ] ||
  fail "back in full screen the game lays out for $(laid_out) in a window the X server has at $(server_size)"
click 1365 767 "(1194.0, 767.0)"
kill -0 "$gamepid" || fail "the game ended after the switches at 1920x1080"
grep -qF 'class="error"' "$log" && fail "errors at 1920x1080"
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
