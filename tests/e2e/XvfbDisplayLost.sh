#!/usr/bin/env bash
# The X server goes away under the game showing its main menu (a crashed
# server, a log-out): the game must end by itself within 5 seconds, not by a
# signal, with a failure's exit code, after saving the player's record in
# its normal shutdown and saying why in its log. The player starts with a
# bare record, which only the game's save fills in; "profiles.xml" must then
# be whole.
#   XvfbDisplayLost.sh GAME GAMEDIR WORK
set -u
game=$1
gamedir=$2
work=$3

. "$(dirname "$0")/XvfbCommon.sh"

rm -rf "$work"
copy_game "$work/game" nologos

check() {  # signal the server ends by
  local xdg="$work/xdg-$1"
  log="$xdg/Velquor/Quenzar/log.html"
  local profiles="$xdg/Velquor/Quenzar/profiles.xml"
  mkdir -p "$xdg/Velquor/Quenzar"
  printf '<Profiles currentProfile="Mira">\n    <Profile name="Mira"/>\n</Profiles>\n' >"$profiles"
  start_xvfb 1366 768
  (cd "$work/game" && XDG_DATA_HOME="$xdg" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./quenzar \
    >"$work/out-$1.txt" 2>&1) &
  gamepid=$!
  wait_for "${ui_log[main_menu]}" 60 || fail "no main menu"
  sleep 1
  kill "-$1" "$server"
  wait "$server" 2>/dev/null
  server=
  if ! wait_gone 5; then
    fail "SIG$1: the game still ran 5 s after its display went away"
  fi
  wait "$gamepid"
  local status=$?
  gamepid=
  [ "$status" -lt 128 ] || fail "SIG$1: the game ended by signal $((status - 128))"
  [ "$status" -ne 0 ] || fail "SIG$1: the game ended with 0 as if nothing had happened"
  grep -qF 'went away; the game ends' "$log" || fail "SIG$1: the log does not say the display went away"
  grep -qF 'Sound output closed' "$log" || fail "SIG$1: the sound did not close in the normal shutdown"
  head -1 "$profiles" | grep -qF '<Profiles currentProfile="Mira">' &&
    grep -qF '<GameProfile ' "$profiles" && [ "$(tail -1 "$profiles")" = "</Profiles>" ] ||
    fail "SIG$1: profiles.xml is not the whole saved record: $(cat "$profiles")"
  echo "SIG$1: ended with $status within $(((i + 1) / 10)).$(((i + 1) % 10)) s"
}

check KILL
check TERM
exit 0
