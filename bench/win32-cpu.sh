#!/bin/bash
# The Windows program's cost under wine beside the Linux window's: intro and then INTROWIN.EXE
# (wine, its own prefix, its X11 driver unmanaged) in one private Xvfb, each in its 960x720
# window for the same seconds of starfield. Prints each one's CPU (user+sys over those seconds,
# from /proc/PID/stat) and peak RSS; for wine also its wineserver's CPU, which does part of the
# program's work. A figure of wine's, not of Windows'.
# Usage: bench/win32-cpu.sh BUILD_DIR [STARFIELD_SECONDS]   (10 s by default)
set -eu

build=${1:?usage: win32-cpu.sh BUILD_DIR [STARFIELD_SECONDS]}
seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
intro=$build/intro
program=$build/INTROWIN.EXE
for need in "$intro" "$program"; do
    [ -f "$need" ] || { echo "win32-cpu: no $need; build it first" >&2; exit 2; }
done
for tool in Xvfb xdotool wine wineserver; do
    command -v "$tool" >/dev/null || { echo "win32-cpu: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
    [ -d "$work/prefix" ] && { WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; }
    for p in $pid $xvfb_pid; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The tests' prefix (made now if the build has none), copied as each test case copies it.
master=$build/tests/win32/wine-prefix
"$root/tests/win32/make-prefix.sh" "$master" >/dev/null
"$root/tests/win32/copy-prefix.sh" "$master" "$work/prefix"
export WINEPREFIX=$work/prefix WINEDEBUG=-all

# 1024x768: each program's first window is 960x720 there (3 times 320x240; 4 times does not fit).
read -r DISPLAY xvfb_pid < <("$root/tests/support/start-xvfb.sh" 1024x768x24 "$work/xvfb.log")
[ -n "$xvfb_pid" ] || { echo "win32-cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY

. "$root/bench/process-cpu.sh"

# The wineserver of the prefix: it works in a folder server-DEV-INODE of the prefix.
wineserver_pid() {
    local dir p
    dir=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
    for p in /proc/[0-9]*; do
        case $(readlink "$p/cwd" 2>/dev/null) in */"$dir") echo "${p#/proc/}"; return ;; esac
    done
    echo "win32-cpu: no wineserver works in $dir" >&2
    exit 1
}

# Wait for the window, then for the starfield (4 s on: it starts about 2.05 s after the window
# appears), then measure process $1 (and $2, if given) over the seconds. Sets cpu and kib for
# $1, server_cpu for $2.
measure() {
    local window
    window=$(timeout 20 xdotool search --sync --name Zambrelloquintex | head -1)
    [ -n "$window" ] || { echo "win32-cpu: no window" >&2; exit 1; }
    sleep 4
    local server=${2:-} t0 t1 s0=0 s1=0 w0 w1
    t0=$(ticks "$1")
    [ -n "$server" ] && s0=$(ticks "$server")
    w0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(ticks "$1")
    [ -n "$server" ] && s1=$(ticks "$server")
    w1=$(date +%s.%N)
    kib=$(peak_kib "$1")
    cpu=$(share "$t0" "$t1" "$w0" "$w1")
    server_cpu=$(share "$s0" "$s1" "$w0" "$w1")
    xdotool windowfocus --sync "$window" key space
}

"$intro" >/dev/null 2>&1 &
pid=$!
measure "$pid"
intro_cpu=$cpu intro_kib=$kib
wait "$pid" || true
pid=""

wine "$program" >/dev/null 2>&1 &
pid=$!
timeout 20 xdotool search --sync --name Zambrelloquintex >/dev/null
server=$(wineserver_pid)
measure "$pid" "$server"
wine_cpu=$cpu wine_kib=$kib
wait "$pid" || true
pid=""

awk -v s="$seconds" -v ic="$intro_cpu" -v ik="$intro_kib" -v wc="$wine_cpu" -v wk="$wine_kib" \
    -v sc="$server_cpu" '
BEGIN {
    printf "The Windows program under wine beside the window, one Xvfb, %d s of starfield each:\n", s
    printf "  %-36s %14s %14s\n", "", "CPU (one core)", "peak RSS"
    printf "  %-36s %13.1f%% %10.1f MiB\n", "intro, 960x720 window", ic * 100, ik / 1024
    printf "  %-36s %13.1f%% %10.1f MiB\n", "INTROWIN.EXE under wine, 960x720", wc * 100, wk / 1024
    printf "  %-36s %13.1f%%\n", "  and its wineserver", sc * 100
    printf "  INTROWIN.EXE (with wineserver) / intro CPU: %.2f\n", (ic > 0 ? (wc + sc) / ic : 0)
}'
