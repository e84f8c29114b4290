#!/usr/bin/env bash
# Which missing data stops the game's start-up: a font or the cursor ends it
# before the logos; the particle file or the sound table leave the game
# running up to the main menu. Each case runs on its own copy of the game
# folder with one file taken away and no logos listed.
#   StartUpNeedsFontsAndCursorOnly.sh GAME GAMEDIR WORK
set -u
game=$1
gamedir=$2
work=$3
. "$(dirname "$0")/GameScreens.sh"

fail() {
  echo "FAIL: $1" >&2
  [ -f "${log:-}" ] && sed 's/<div/\n<div/g' "$log" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
check() {  # removed-file expectation(stops|runs)
  local folder="$work/$(basename "$1")"
  mkdir -p "$folder"
  cp "$game" "$folder/quenzar"
  cp -r "$gamedir/data" "$gamedir/logo" "$folder/"
  printf 'LogoList;\n' >"$folder/logo/logo.ini"
  rm "$folder/$1" || fail "no $1 in the data set"
  log="$folder/xdg/Velquor/Quenzar/log.html"
  (cd "$folder" && XDG_DATA_HOME="$folder/xdg" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy exec ./quenzar \
    >"$folder/out.txt" 2>&1) &
  local pid=$!
  for ((i = 0; i < 300; i++)); do
    grep -qF "${ui_log[main_menu]}" "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  if [ "$2" = stops ]; then
    grep -qF "Application initialisation failed" "$log" || fail "start-up went on without $1"
    grep -qF "The logos" "$log" && fail "logos without $1"
    grep -qF "${ui_log[main_menu]}" "$log" && fail "a main menu without $1"
  else
    grep -qF "${ui_log[main_menu]}" "$log" || fail "no main menu without $1"
  fi
  return 0
}

check data/font/24.fnt stops
check data/font/42_0.dds stops
check data/gui/cursor.png stops
check data/fx/fx2.ptc runs
check data/sounds.ini runs
exit 0
