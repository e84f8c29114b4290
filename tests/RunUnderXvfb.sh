#!/usr/bin/env bash
# Runs a test program on an X server of its own (Xvfb) through SDL's X11
# driver, where the GL tests otherwise use the offscreen one: the window is a
# real X window then, shown the way a player's is.
#   tests/RunUnderXvfb.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
server=$!
for ((i = 0; i < 100; i++)); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
export SDL_VIDEODRIVER=x11
"$@"
