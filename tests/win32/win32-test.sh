#!/bin/bash
# INTROWIN.EXE under wine, in a private Xvfb without a window manager, driven by xdotool. Each
# case is a row of steps; every step waits for what the program shows or does (its picture on
# the screen, its exit), never for a time: the limits are only there to fail a hang.
# Usage: win32-test.sh INTROWIN.EXE INTRO-CAPTURE X-SCREEN-PROBE PREFIX CASE
#   PREFIX: the wine prefix made by make-prefix.sh, copied here for the case
#        win32-test.sh --list   (the cases' names, one a line)
set -u

program=$1
capture=${2:-}
probe=${3:-}
master_prefix=${4:-}
case_name=${5:-}
support=$(cd "$(dirname "$0")/../support" && pwd)

# Name | the screen | the program's arguments | the steps, one after the other.
#   title WxH           the title, pixel for pixel intro-capture's frame 35 at WxH, somewhere on
#                       the screen: that is the picture area (the window's client area)
#   title_alone WxH X Y the whole screen: the title at WxH at X Y, black around it
#   starfield           the closing screen (frame 145, but for the stars) in the picture area
#   starfield_alone WxH X Y    the same over the whole screen, at WxH at X Y, black around it
#                       (the picture area stays the window's, for when it comes back)
#   starfield_found WxH the closing screen at WxH somewhere: the picture area from then on
#   interference        the interference pattern (its blue, colour 32) in the picture area
#   key KEY...          keys to the window (xdotool's names)
#   close               a click on the window's close button
#   ends CODE           the program ends with CODE, printing nothing, or for 255 "^C" CR LF
#
# Expected pictures are intro-capture's, which widens each VGA pixel as every front does. The
# first window's client area is the largest whole multiple of 320x240 that fits the screen less
# wine's window frame (8 x 27): 960x720 of 1280x1024, 640x480 of 800x600. Fullscreen, 1280x1024
# shows the largest 4:3, 1280x960, 32 rows down.
cases=(
    "title_in_window|1280x1024||title 960x720; starfield; key space; ends 0"
    "title_in_small_window|800x600||title 640x480; starfield; key space; ends 0"
    "title_in_fullscreen|1280x1024|--fullscreen|title_alone 1280x960 0 32; key alt+Return;
        starfield_found 960x720; key space; ends 0"
    "alt_enter_both_ways|1280x1024||title 960x720; starfield; key alt+Return;
        starfield_alone 1280x960 0 32; key alt+Return; starfield; key alt+Return;
        starfield_alone 1280x960 0 32; key alt+Return; starfield; key space; ends 0"
    "ctrl_break_in_title|1280x1024||title 960x720; key ctrl+Pause; interference; ends 255"
    "ctrl_scroll_lock_in_title|1280x1024||title 960x720; key ctrl+Scroll_Lock; interference;
        ends 255"
    # Shift, Ctrl, Alt, Windows, the locks and Pause alone make no keystroke (nor does a tap of
    # Alt put the window in menu mode): Alt+Enter after them still finds the show running.
    "no_keystroke_keys|1280x1024||title 960x720; starfield; key Shift_L Shift_R Control_L
        Control_R Alt_L Super_L Caps_Lock Caps_Lock Num_Lock Num_Lock Scroll_Lock Scroll_Lock
        Pause; key alt+Return; starfield_alone 1280x960 0 32; key space; ends 0"
    "close_in_title|1280x1024||title 960x720; close; ends 0"
    "close_in_interference|1280x1024||title 960x720; interference; close; ends 0"
    "close_in_starfield|1280x1024||title 960x720; starfield; close; ends 0"
    "alt_f4_in_starfield|1280x1024||title 960x720; starfield; key alt+F4; ends 0"
)

if [ "$program" = --list ]; then
    for r in "${cases[@]}"; do echo "${r%%|*}"; done
    exit 0
fi

# Beside the master prefix, whose files the case links: hard links stay on one file system.
work=$(mktemp -d "$(dirname "$master_prefix")/case.XXXXXX")
xvfb_pid=""
program_pid=""
area_x="" area_y="" area_size=""

# wine's own processes of the case's prefix end with the program, then its X server.
cleanup() {
    [ -n "$program_pid" ] && WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
    [ -d "$work/prefix" ] && WINEPREFIX=$work/prefix wineserver -w 2>/dev/null
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    for f in out err; do
        [ -s "$work/$f" ] && { echo "--- the program's std$f:" >&2; od -c "$work/$f" | head -5 >&2; }
    done
    exit 1
}

# The case's own prefix, so that every case has its own wineserver and display.
copy_prefix() {
    "$(dirname "$0")/copy-prefix.sh" "$master_prefix" "$work/prefix" ||
        fail "cannot copy the wine prefix"
}

start_xvfb() {
    local started
    started=$("$support/start-xvfb.sh" "$1x24" "$work/xvfb.log") ||
        fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    read -r DISPLAY xvfb_pid <<<"$started"
    export DISPLAY
}

start_program() {
    export WINEPREFIX=$work/prefix WINEDEBUG=-all
    # shellcheck disable=SC2086
    wine "$program" $1 >"$work/out" 2>"$work/err" &
    program_pid=$!
}

# intro-capture's frame N at WxH (made once per case and size).
frame() {
    local file
    file=$work/frames-$2/frame-$(printf %05d "$1").png
    if [ ! -f "$file" ]; then
        mkdir -p "$work/frames-$2"
        "$capture" --out "$work/frames-$2" --frames 35,145 --still-size "$2" --key 146 \
            >/dev/null || fail "intro-capture made no frames at $2"
    fi
    echo "$file"
}

# The probe, waiting (up to 30 s) while the program runs; its answer in $work/probe.
look() {
    "$probe" --within 30 --while "$program_pid" "$@" >"$work/probe" 2>&1 ||
        fail "the screen does not show $current_step: $(cat "$work/probe")"
}

# The picture area from now on: $1 its size, $2 and $3 where the probe found it (or was told).
area() {
    area_size=$1 area_x=$2 area_y=$3
}

step_title() {
    look find "$(frame 35 "$1")"
    # shellcheck disable=SC2046
    area "$1" $(cat "$work/probe")
    focus_window
}

step_title_alone() {
    look at "$(frame 35 "$1")" "$2" "$3" --alone
    area "$1" "$2" "$3"
    focus_window
}

# The program's window, mapped since its picture is: keys go to it once it has the focus.
focus_window() {
    local window
    window=$(timeout 10 xdotool search --sync --name Zambrelloquintex | head -1)
    [ -n "$window" ] || fail "no window titled Zambrelloquintex"
    xdotool windowfocus --sync "$window" || fail "cannot focus the window"
}

step_starfield() { look at "$(frame 145 "$area_size")" "$area_x" "$area_y" --stars; }

step_starfield_alone() { look at "$(frame 145 "$1")" "$2" "$3" --stars --alone; }

step_starfield_found() {
    look find "$(frame 145 "$1")" --stars
    # shellcheck disable=SC2046
    area "$1" $(cat "$work/probe")
}

step_interference() {
    look any "$area_x" "$area_y" "${area_size%x*}" "${area_size#*x}" 0000FF
}

step_key() { xdotool key "$@" || fail "xdotool cannot press $*"; }

# The close button stands at the right of wine's title bar, above the client area's last
# columns.
step_close() {
    xdotool mousemove $((area_x + ${area_size%x*} - 10)) $((area_y - 10)) click 1 ||
        fail "xdotool cannot click"
    closed_at=$(date +%s%N)
}

# Wait (up to 10 s) for the program's end, then its exit code and what it printed.
step_ends() {
    local _ state
    for _ in $(seq 200); do
        state=$(sed 's/.*) \(.\).*/\1/' "/proc/$program_pid/stat" 2>/dev/null)
        [ -z "$state" ] || [ "$state" = Z ] && break
        sleep 0.05
    done
    [ -z "$state" ] || [ "$state" = Z ] || fail "the program still runs 10 s later"
    wait "$program_pid"
    local code=$?
    program_pid=""
    [ -n "${closed_at:-}" ] &&
        echo "ended $((($(date +%s%N) - closed_at) / 1000000)) ms after the close"
    [ "$code" = "$1" ] || fail "exit code $code, expected $1"
    : >"$work/expected"
    [ "$1" = 255 ] && printf '^C\r\n' >"$work/expected"
    cmp -s "$work/out" "$work/expected" || fail "stdout is not what was expected"
    [ -s "$work/err" ] && fail "something was printed on stderr: $(cat "$work/err")"
    return 0
}

row=""
for r in "${cases[@]}"; do
    [ "${r%%|*}" = "$case_name" ] && row=$r
done
[ -n "$row" ] || { echo "no such case: $case_name" >&2; exit 2; }
IFS='|' read -r _ screen arguments steps <<<"$(echo "$row" | tr -s ' \n' ' ')"

copy_prefix
start_xvfb "$screen"
start_program "$arguments"
IFS=';' read -r -a step_list <<<"$steps"
for step in "${step_list[@]}"; do
    # shellcheck disable=SC2086
    set -- $step
    current_step=$*
    name=step_$1
    shift
    "$name" "$@"
done
echo "ok ($case_name)"
