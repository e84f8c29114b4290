# shellcheck shell=bash disable=SC2034
# Where the game's buttons are and the lines its log writes as its screens
# show, in one place for the tests that play it from outside (tests/e2e) and
# for the scripts that drive it the same way (scripts/idle-cpu,
# scripts/readme-pictures, ...): a button that moves is changed here once,
# and the tests that click it fail until it is.
# Sourced (XvfbCommon.sh sources it).

# The places in the design's 1024 x 768. Full screen shows the design's
# height over the screen's and as much of its width as the screen's shape
# holds (1024 to 1366), centred: ui_xy maps a place onto a screen
# ui_screen_width x ui_screen_height (1366 x 768, the tests' Xvfb, unless
# set), where the design lies pixel for pixel, 171 to the right.
declare -gA ui_place=(
  [menu_play]="512 258"
  [menu_options]="512 438"
  [menu_exit]="512 522"
  [exit_yes]="682 516"
  [first_profile_ok]="760 442"
  # The first player's tick, in the middle under the name's box: next.
  [first_profile_next]="512 700"
  [level_start]="512 640"
  # The start dialog's menu button, which opens the level map.
  [level_start_map]="300 640"
  [map_menu]="300 700"
  # The fifth button of the map's first row.
  [map_fifth_level]="624 320"
  [tutorial_next]="709 704"
  # The field's menu button, top right: the in-game menu.
  [field_menu]="936 40"
  [ingame_restart]="512 318"
  [ingame_main_menu]="512 398"
  [summary_next]="512 640"
  [shop_done]="512 696"
  [options_window]="389 509"
  [options_full_screen]="635 509"
  [options_back]="512 616"
  # Anywhere over the pause overlay resumes the game.
  [pause_overlay]="512 384"
)
ui_screen_width=1366
ui_screen_height=768

# "x y" of a place on the screen, for xdotool: narrower than 4:3 the
# design's width fills the screen's between bars above and below, wider
# than 1366:768 its height between bars at the sides.
ui_xy() {  # place
  local at=${ui_place[$1]}
  awk -v x="${at% *}" -v y="${at#* }" -v w="$ui_screen_width" -v h="$ui_screen_height" 'BEGIN {
    shown = int(768 * w / h); top = 0; left = 0
    if (shown < 1024) { shown = 1024; sx = sy = w / 1024; top = (h - 768 * sy) / 2 }
    else if (shown > 1366) { shown = 1366; sx = sy = h / 768; left = (w - 1366 * sx) / 2 }
    else { sx = w / shown; sy = h / 768 }
    printf "%d %d\n", left + (x + (shown - 1024) / 2) * sx, top + y * sy }'
}

# The log's lines, as grep -F finds them.
declare -gA ui_log=(
  [logos]="The logos are shown"
  [main_menu]="Main menu shown"
  [road_first_profile]="The play road opens the first-profile dialog"
  [road_first_level]="The play road opens the first level's start dialog"
  [road_map]="The play road opens the level map"
  [profiles_dialog]='Dialog "ProfilesDialog" shown'
  [level_start_dialog]='Dialog "LevelStartDialog" shown'
  [map_dialog]='Dialog "LevelSelect" shown'
  [ingame_dialog]='Dialog "IngameDialog" shown'
  [summary_dialog]='Dialog "LevelSummaryDialog" shown'
  [shop_dialog]='Dialog "UpgradeDialog" shown'
  [options_dialog]='Dialog "Options" shown'
  [exit_dialog]='Dialog "Exit" shown'
  [to_window]="SwitchWindowMode(true)"
  [to_full_screen]="SwitchWindowMode(false)"
)

# A level as the log names it, from its 0-based number: its number from 1,
# then its cluster and place ("Level 6 (1-6)"), as the tools name it too.
ui_level() {  # level
  echo "Level $(($1 + 1)) ($(($1 / 20 + 1))-$(($1 % 20 + 1)))"
}
ui_level_started() { echo "$(ui_level "$1") started"; }
ui_level_ended() { echo "$(ui_level "$1") ended"; }
ui_tutorial_page() { echo "Tutorial $1 page $2 of $3 shown"; }  # tutorial page pages
ui_tutorial_done() { echo "Tutorial $1 done"; }  # tutorial
