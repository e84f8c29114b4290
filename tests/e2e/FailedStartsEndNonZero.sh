#!/usr/bin/env bash
# A start that fails ends with a nonzero exit code, so that a launcher or a
# script can tell it from a normal quit (which ends with 0). Each case runs
# on its own copy of the game folder with no logos listed, under SDL's
# offscreen driver unless the case is about the display; where the failure
# has a reason the player must read, standard error says it.
#   FailedStartsEndNonZero.sh GAME GAMEDIR WORK
set -u
game=$1
gamedir=$2
work=$3
. "$(dirname "$0")/GameScreens.sh"

fail() {
  echo "FAIL: $1" >&2
  [ -f "${out:-}" ] && cat "$out" >&2
  exit 1
}

# Root writes into any folder unless it gives up overriding permissions.
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  as_player=(setpriv --bounding-set=-dac_override,-dac_read_search)
  "${as_player[@]}" true || fail "setpriv cannot take the permission override from root"
fi

rm -rf "$work"
mkdir -p "$work"

# case-name expected-status(0|nonzero) setup environment... -- text on standard error (optional)
check() {
  local name=$1 expected=$2 setup=$3
  shift 3
  local env=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do env+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  local text=${1:-}
  local folder="$work/$name"
  mkdir -p "$folder"
  cp "$game" "$folder/quenzar"
  cp -r "$gamedir/data" "$gamedir/logo" "$folder/"
  printf 'LogoList;\n' >"$folder/logo/logo.ini"
  local xdg="$folder/xdg"
  (cd "$folder" && eval "$setup") || fail "$name: the setup failed"
  out="$folder/out.txt"
  log="$xdg/Velquor/Quenzar/log.html"
  local runner=()
  [ "$name" = read-only-folder ] && runner=("${as_player[@]}")
  (cd "$folder" && exec "${runner[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u QN_DEBUG_LOG \
    XDG_DATA_HOME="$xdg" SDL_AUDIODRIVER=dummy "${env[@]}" ./quenzar >"$out" 2>&1) &
  local pid=$!
  for ((i = 0; i < 300; i++)); do
    grep -qF "${ui_log[main_menu]}" "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  # Still running: the start went through; it is closed as a desktop would.
  local closed=0
  kill -TERM "$pid" 2>/dev/null && closed=1
  wait "$pid"
  local status=$?
  if [ "$expected" = 0 ]; then
    [ "$closed" = 1 ] || fail "$name: the game ended by itself"
    [ "$status" -eq 0 ] || fail "$name: a normal quit ended with $status"
  else
    [ "$closed" = 0 ] || fail "$name: the start went on"
    [ "$status" -ne 0 ] || fail "$name: a failed start ended with 0"
    [ "$status" -lt 128 ] || fail "$name: the game ended by signal $((status - 128))"
  fi
  [ -z "$text" ] || grep -qF "$text" "$out" || fail "$name: standard error lacks '$text'"
  echo "$name: $status"
}

offscreen=(SDL_VIDEODRIVER=offscreen)
check normal-quit 0 ":" "${offscreen[@]}"
check damaged-pack nonzero "head -c 4096 /dev/urandom >data.dat" "${offscreen[@]}"
check game-xml-missing nonzero "rm data/game.xml" "${offscreen[@]}"
check game-xml-damaged nonzero "printf '<Game><Zorvek' >data/game.xml" "${offscreen[@]}"
check levels-xml-missing nonzero "rm data/levels.xml" "${offscreen[@]}"
check levels-xml-damaged nonzero "printf '<Levels><Level' >data/levels.xml" "${offscreen[@]}"
check font-missing nonzero "rm data/font/32.fnt" "${offscreen[@]}"
check font-damaged nonzero "printf 'info face=' >data/font/32.fnt" "${offscreen[@]}"
check read-only-folder nonzero "mkdir -p xdg/Velquor/Quenzar && chmod 555 xdg/Velquor/Quenzar" "${offscreen[@]}" -- \
  "The game's folder \"$work/read-only-folder/xdg/Velquor/Quenzar/\" cannot be written: Permission denied"
check lock-file-a-folder nonzero "mkdir -p xdg/Velquor/Quenzar/quenzar.lock" "${offscreen[@]}" -- \
  "The game's lock file \"$work/lock-file-a-folder/xdg/Velquor/Quenzar/quenzar.lock\" cannot be opened: Is a directory"
# A pipe named as the pack is looked at, never opened (that would wait for a
# writer): the game starts from the loose folder and says why.
check pack-a-named-pipe 0 "mkfifo data.dat" "${offscreen[@]}" -- \
  "Pack \"$work/pack-a-named-pipe/data.dat\" is a named pipe, not a pack file: it is not read; \"data/\" comes from the loose folder"
check no-home-folder nonzero ":" HOME= XDG_DATA_HOME= "${offscreen[@]}" -- \
  "No folder for the player's data: set HOME or XDG_DATA_HOME"
check no-display nonzero ":" -- "No display found: set DISPLAY, or run under xvfb-run"
# No server holds the highest display number.
check display-not-there nonzero ":" DISPLAY=:65535 -- "The display \":65535\" (DISPLAY) could not be opened: "
exit 0
