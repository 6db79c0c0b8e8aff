#!/bin/bash
# intro in a real window under a private Xvfb, driven by xdotool.
# Usage: window-test.sh INTRO CASE PROBE   (PROBE: the x-window-probe helper)
# Every case waits for events of the show (its window, its closing screen), never for a speed.
set -u

intro=$1
case_name=$2
probe=$3

work=$(mktemp -d)
xvfb_pid=""
intro_pid=""
window=""
intro_rc=""

cleanup() {
    for pid in $intro_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    for f in out err; do
        [ -s "$work/$f" ] && { echo "--- intro's std$f:" >&2; od -c "$work/$f" | head -5 >&2; }
    done
    exit 1
}

# A private X server on a free display; Xvfb writes its number to fd 3 once it accepts clients.
start_xvfb() {
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        if grep -q '^[0-9]' "$work/display" 2>/dev/null; then
            DISPLAY=":$(head -1 "$work/display")"
            export DISPLAY
            return
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

start_intro() {
    "$intro" >"$work/out" 2>"$work/err" &
    intro_pid=$!
}

# The intro's window, once it is mapped; focused, so that XTEST keys go to it.
wait_window() {
    window=$(timeout 20 xdotool search --sync --name Zambrelloquintex 2>/dev/null | head -1)
    [ -n "$window" ] || fail "no window titled Zambrelloquintex"
    xdotool windowfocus --sync "$window" || fail "cannot focus the window"
}

# Wait (up to $1 s, a guard against a hang) for intro to end; its exit code in intro_rc.
wait_exit() {
    for _ in $(seq $(($1 * 10))); do
        kill -0 "$intro_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$intro_pid" 2>/dev/null && fail "intro still runs after $1 s"
    wait "$intro_pid"
    intro_rc=$?
    intro_pid=""
}

running() { kill -0 "$intro_pid" 2>/dev/null; }

expect_rc() { [ "$intro_rc" = "$1" ] || fail "exit code $intro_rc, expected $1"; }

expect_silent() {
    [ -s "$work/out" ] && fail "something was printed on stdout"
    [ -s "$work/err" ] && fail "something was printed on stderr: $(cat "$work/err")"
    return 0
}

expect_break_output() {
    printf '^C\r\n' >"$work/expected"
    cmp -s "$work/out" "$work/expected" || fail "stdout is not exactly ^C CR LF"
    [ -s "$work/err" ] && fail "something was printed on stderr: $(cat "$work/err")"
    return 0
}

# Colour indices of the default palette as the window shows them: 6-bit DAC values widened
# as round(255 v / 63). 71 = (39,63,31), 72 = (31,63,31), 73 = (31,63,39), 74 = (31,63,47),
# 75 = (31,63,55).
c71=9EFF7D c72=7DFF7D c73=7DFF9E c74=7DFFBE c75=7DFFDF black=000000

# Rectangles of window pixels (x0 y0 x1 y1 colour) showing the "V" and the "A" that begin the
# closing screen's first line (top row at y = 10, "V" at x = 10..13, "A" at x = 16..18), for a
# picture area at (ox, oy), 3 window pixels per picture column and 3.6 per row: the middle
# window row of picture rows 10 to 14 is oy + 37, 41, 45, 48, 52.
closing_text() {
    local ox=$1 oy=$2
    echo "$((ox + 30)) $((oy + 37)) $((ox + 32)) $((oy + 37)) $c71" \
        "$((ox + 39)) $((oy + 37)) $((ox + 41)) $((oy + 37)) $c71" \
        "$((ox + 48)) $((oy + 37)) $((ox + 56)) $((oy + 37)) $c71" \
        "$((ox + 30)) $((oy + 41)) $((ox + 32)) $((oy + 41)) $c72" \
        "$((ox + 30)) $((oy + 45)) $((ox + 35)) $((oy + 45)) $c73" \
        "$((ox + 33)) $((oy + 48)) $((ox + 35)) $((oy + 48)) $c74" \
        "$((ox + 33)) $((oy + 52)) $((ox + 41)) $((oy + 52)) $c75"
}

# Wait (up to $1 s) until the window shows the given rectangles; show the last mismatch if not.
wait_picture() {
    local limit=$1
    shift
    for _ in $(seq $((limit * 4))); do
        "$probe" colour "$window" "$@" >"$work/probe" 2>&1 && return 0
        running || fail "intro ended while waiting for its picture"
        sleep 0.25
    done
    fail "the window does not show the expected picture: $(head -4 "$work/probe")"
}

# The closing screen is drawn once the starfield is about to run: then it certainly runs.
wait_starfield() {
    # shellcheck disable=SC2046
    wait_picture 30 $(closing_text 0 0)
}

# The window comes at 960x720; it is moved to the screen's corner so that all of it can be read.
place_window() {
    xdotool windowmove "$window" 0 0
    local geometry=""
    for _ in $(seq 50); do
        geometry=$(xdotool getwindowgeometry "$window" | tr -d '\n')
        case $geometry in *"Position: 0,0"*) break ;; esac
        sleep 0.1
    done
    case $geometry in
    *"Position: 0,0"*"Geometry: 960x720"*) ;;
    *) fail "the window is not 960x720 at 0,0: $geometry" ;;
    esac
}

case_key_in_starfield() {
    start_xvfb
    start_intro
    wait_window
    sleep 4 # the starfield starts about 2.05 s after the window appears
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

case_ctrl_c_in_starfield() {
    start_xvfb
    start_intro
    wait_window
    place_window
    wait_starfield
    xdotool key ctrl+c
    wait_exit 10
    expect_rc 0
    expect_silent
}

# Modifiers and locks alone, Pause without Ctrl and Alt+Enter make no keystroke: the starfield
# goes on (still running, still showing the closing screen a while later) until a space.
# Alt+Enter comes last: with no window manager to obey it, SDL takes the window for screen-sized.
case_no_keystroke_keys() {
    start_xvfb
    start_intro
    wait_window
    place_window
    wait_starfield
    local key
    for key in Shift_L Shift_R Control_L Control_R Alt_L Super_L ISO_Level3_Shift \
        Caps_Lock Caps_Lock Num_Lock Num_Lock Scroll_Lock Scroll_Lock Pause; do
        xdotool key "$key"
    done
    sleep 1.5
    running || fail "intro ended on a modifier, lock or Pause key"
    # shellcheck disable=SC2046
    wait_picture 10 $(closing_text 0 0)
    xdotool key alt+Return
    xdotool key alt+Return
    sleep 1.5
    running || fail "intro ended on Alt+Enter"
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# SIGINT during the title is a Ctrl-Break: the show runs on and ends at the starfield's first
# key check, which finds the break's 0000h entry.
case_sigint_in_title() {
    start_xvfb
    start_intro
    wait_window
    kill -INT "$intro_pid"
    wait_exit 30
    expect_rc 255
    expect_break_output
}

case_ctrl_break_in_title() {
    start_xvfb
    start_intro
    wait_window
    xdotool key ctrl+Pause
    wait_exit 30
    expect_rc 255
    expect_break_output
}

# Closing the window ends the program: without it the show would wait for a key for ever.
case_close_in_title() {
    start_xvfb
    start_intro
    wait_window
    "$probe" close "$window" || fail "cannot ask the window to close"
    wait_exit 10
    expect_rc 0
    expect_silent
}

# The picture through the default palette at 4:3, with black borders when the window is wider
# (1200x720: the area is 960x720 at x = 120) or taller (960x900: 960x720 at y = 90).
case_picture() {
    start_xvfb
    start_intro
    wait_window
    place_window
    wait_starfield
    xdotool windowsize "$window" 1200 720
    # shellcheck disable=SC2046
    wait_picture 10 $(closing_text 120 0) 0 0 119 719 $black 1080 0 1199 719 $black
    xdotool windowsize "$window" 960 900
    # shellcheck disable=SC2046
    wait_picture 10 $(closing_text 0 90) 0 0 959 89 $black 0 810 959 899 $black
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# No display at all: one line on stderr, exit code 1, nothing on stdout.
case_no_display() {
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$intro" >"$work/out" 2>"$work/err" &
    intro_pid=$!
    wait_exit 20
    expect_rc 1
    [ -s "$work/out" ] && fail "something was printed on stdout"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "stderr is not one line: $(cat "$work/err")"
    grep -q '^intro: cannot open a window: .' "$work/err" || fail "stderr says: $(cat "$work/err")"
    return 0
}

# No display, and SDL left to choose: it must not settle for a driver that shows nothing.
# (Its Wayland library may say a line of its own on stderr first.)
case_no_display_any_driver() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$intro" >"$work/out" 2>"$work/err" &
    intro_pid=$!
    wait_exit 20
    expect_rc 1
    [ -s "$work/out" ] && fail "something was printed on stdout"
    [ "$(grep -c '^intro: cannot open a window: .' "$work/err")" = 1 ] ||
        fail "stderr says: $(cat "$work/err")"
    return 0
}

declare -F "case_$case_name" >/dev/null || { echo "no such case: $case_name" >&2; exit 2; }
"case_$case_name"
echo "ok ($case_name)"
