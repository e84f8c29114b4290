#!/usr/bin/env bash
# Runs a command (the game) until a marker appears in a file (its log), then
# asks it to close with SIGTERM, the way a desktop session ends a program,
# and exits with the command's own status. The command must exec the game
# (plain `env`, not `cmake -E env`) so the signal reaches it.
#   RunGameUntil.sh FILE MARKER SECONDS -- COMMAND...
set -u
file=$1
marker=$2
seconds=$3
shift 4

"$@" &
pid=$!
for ((i = 0; i < seconds * 10; i++)); do
  if grep -qF "$marker" "$file" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    exit $?
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    exit $?
  fi
  sleep 0.1
done
echo "RunGameUntil: '$marker' did not appear in $file within $seconds s" >&2
kill -TERM "$pid" 2>/dev/null
wait "$pid"
exit 124
