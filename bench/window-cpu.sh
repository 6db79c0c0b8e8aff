#!/bin/bash
# The window's cost beside an emulator's: intro in its 960x720 window and DOSBox running
# INTRO.COM with platform/dos/dosbox.conf, one after the other in one private Xvfb, each for the
# same seconds of starfield. Prints each one's CPU (user+sys over those seconds, from
# /proc/PID/stat) and peak RSS (VmHWM), and intro's share of DOSBox's CPU.
# Usage: bench/window-cpu.sh BUILD_DIR [STARFIELD_SECONDS]   (10 s by default)
set -eu

build=${1:?usage: window-cpu.sh BUILD_DIR [STARFIELD_SECONDS]}
seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
intro=$build/intro
com=$build/INTRO.COM
for need in "$intro" "$com"; do
    [ -f "$need" ] || { echo "window-cpu: no $need; build it first" >&2; exit 2; }
done
for tool in Xvfb xdotool dosbox; do
    command -v "$tool" >/dev/null || { echo "window-cpu: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
    for p in $pid $xvfb_pid; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# 1024x768: intro's first window is 960x720 there (3 times 320x240; 4 times does not fit).
read -r DISPLAY xvfb_pid < <("$root/tests/support/start-xvfb.sh" 1024x768x24 "$work/xvfb.log")
[ -n "$xvfb_pid" ] || { echo "window-cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY

. "$root/bench/process-cpu.sh"

# Wait for the window named $1, then for the starfield ($2 s after it appears), then measure.
# Sets cpu (share of one core over the measured seconds), kib (peak RSS), whole (CPU seconds
# since start).
measure() {
    local window
    window=$(timeout 20 xdotool search --sync --name "$1" | head -1)
    [ -n "$window" ] || { echo "window-cpu: no window named $1" >&2; exit 1; }
    sleep "$2"
    local t0 t1 w0 w1
    t0=$(ticks "$pid")
    w0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(ticks "$pid")
    w1=$(date +%s.%N)
    kib=$(peak_kib "$pid")
    cpu=$(share "$t0" "$t1" "$w0" "$w1")
    whole=$(awk -v t="$t1" -v hz="$hz" 'BEGIN { printf "%.3f", t / hz }')
}

# intro: its window opens at mode 13h; the starfield starts about 2.05 s later.
"$intro" >"$work/intro.out" 2>"$work/intro.err" &
pid=$!
measure Zambrelloquintex 4
intro_cpu=$cpu intro_kib=$kib intro_whole=$whole
xdotool key space
wait "$pid" || true
pid=""

# DOSBox: its window opens at start; a 0.8 s splash, then the same show.
mkdir "$work/home"
HOME=$work/home SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    dosbox -conf "$root/platform/dos/dosbox.conf" "$com" >"$work/dosbox.out" 2>&1 &
pid=$!
measure DOSBox 5
dosbox_cpu=$cpu dosbox_kib=$kib
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""

awk -v s="$seconds" -v ic="$intro_cpu" -v ik="$intro_kib" -v iw="$intro_whole" \
    -v dc="$dosbox_cpu" -v dk="$dosbox_kib" '
BEGIN {
    printf "The window beside DOSBox, one Xvfb, %d s of starfield each:\n", s
    printf "  %-32s %14s %14s\n", "", "CPU (one core)", "peak RSS"
    printf "  %-32s %13.1f%% %10.1f MiB\n", "intro, 960x720 window", ic * 100, ik / 1024
    printf "  %-32s %13.1f%% %10.1f MiB\n", "DOSBox, INTRO.COM, dosbox.conf", dc * 100, dk / 1024
    ratio = dc > 0 ? ic / dc : 0
    printf "  intro / DOSBox CPU: %.3f (at most 0.2 wanted); intro peak RSS at most 20 MiB wanted\n", ratio
    printf "  intro, start to the key: %.3f s of CPU\n", iw
}'
