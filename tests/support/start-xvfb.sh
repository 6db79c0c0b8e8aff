#!/bin/sh
# Start a private X server and print ":N PID" once it accepts clients; it runs on after this
# script ends, until the caller kills PID. Xvfb picks a free display itself (-displayfd), so
# parallel tests never race for one; -noreset, because DOSBox fails to open a display that
# resets when its last client leaves (about one run in a hundred).
# Usage: start-xvfb.sh [SCREEN [LOG]]   SCREEN like 1280x1024x24 (the default), LOG: Xvfb's output
set -u
screen=${1:-1280x1024x24}
log=${2:-/dev/null}
number=$(mktemp)
trap 'rm -f "$number"' EXIT
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" 3>"$number" >"$log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 200); do
    if grep -q '^[0-9]' "$number" 2>/dev/null; then
        echo ":$(head -1 "$number") $pid"
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
kill "$pid" 2>/dev/null
echo "start-xvfb: Xvfb did not start (see $log)" >&2
exit 1
