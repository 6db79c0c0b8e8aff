#!/bin/bash
# The CPU time intro takes in its window under a private Xvfb: per second of starfield, and over
# a whole run (start-up, title, interference, closing screen, the starfield, a key, the exit).
# Usage: bench/window-cpu.sh BUILD_DIR [STARFIELD_SECONDS]   (10 s of starfield by default)
set -eu

build=${1:?usage: window-cpu.sh BUILD_DIR [STARFIELD_SECONDS]}
seconds=${2:-10}
intro=$build/intro
[ -x "$intro" ] || { echo "window-cpu: no $intro; build it first" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
runner_pid=""
cleanup() {
    for pid in $runner_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A private X server on a free display; Xvfb writes its number to fd 3 once it accepts clients.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q '^[0-9]' "$work/display" 2>/dev/null && break
    sleep 0.1
done
grep -q '^[0-9]' "$work/display" || { echo "window-cpu: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY

# intro under a shell of its own, whose `times` gives the CPU time of the whole run once it ends.
(
    "$intro" >"$work/out" 2>"$work/err" &
    echo $! >"$work/pid"
    wait $! || true
    times >"$work/times"
) &
runner_pid=$!
for _ in $(seq 50); do
    [ -s "$work/pid" ] && break
    sleep 0.1
done
pid=$(cat "$work/pid")

window=$(timeout 20 xdotool search --sync --name Zambrelloquintex | head -1)
[ -n "$window" ] || { echo "window-cpu: intro's window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$window"
sleep 4 # the starfield starts about 2.05 s after the window appears

hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
t0=$(ticks)
w0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
w1=$(date +%s.%N)
xdotool key space
wait "$runner_pid"
runner_pid=""

# The second line of `times`: the children's user and system time, as "XmY.YYYs".
read -r user sys < <(sed -n 2p "$work/times" | sed 's/m/ /g; s/s//g' |
    awk '{ printf "%.3f %.3f\n", $1 * 60 + $2, $3 * 60 + $4 }')
awk -v t0="$t0" -v t1="$t1" -v w0="$w0" -v w1="$w1" -v hz="$hz" -v user="$user" -v sys="$sys" '
BEGIN {
    per = (t1 - t0) / hz / (w1 - w0)
    printf "intro, 960x720 window under Xvfb, %.1f s of starfield:\n", w1 - w0
    printf "  CPU per second of starfield (user+sys): %.1f ms (%.1f%% of one core)\n", per * 1000, per * 100
    printf "  CPU over the whole run (user+sys):      %.3f s (user %.3f s, sys %.3f s)\n", user + sys, user, sys
}'
