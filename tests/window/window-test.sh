#!/bin/bash
# intro in a real window under a private Xvfb, driven by xdotool.
# Usage: window-test.sh INTRO CASE PROBE WM   (the x-window-probe and x-fullscreen-wm helpers)
# Every case waits for what the program itself does (its window mapped, moved or drawn, a frame
# shown after another, its exit), never for a time: each limit is only a guard against a hang.
set -u

intro=$1
case_name=$2
probe=$3
fullscreen_wm=$4
support=$(cd "$(dirname "$0")/../support" && pwd)

work=$(mktemp -d)
xvfb_pid=""
grab_pid=""
wm_pid=""
intro_pid=""
window=""
intro_rc=""

cleanup() {
    exec 5>&-
    for pid in $intro_pid $grab_pid $wm_pid $xvfb_pid; do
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

# Poll until the command after $1 succeeds; false after $1 s (a guard against a hang, never a
# speed).
wait_for() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -le "$end" ] || return 1
        sleep 0.05
    done
}

# A private X server on a free display, through the helper every X test uses.
start_xvfb() {
    local started
    started=$("$support/start-xvfb.sh" 1280x1024x24 "$work/xvfb.log") ||
        fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    read -r DISPLAY xvfb_pid <<<"$started"
    export DISPLAY
}

# intro in the background, SIGINT at its default as a terminal's foreground job has it (a
# non-interactive shell's background jobs ignore it, and intro keeps such an ignore).
# $1: where stdout goes (a file, or "closed"); $2: "ignored" to start with SIGINT ignored;
# the rest: intro's arguments.
start_intro() {
    local out=${1:-$work/out} signal=--default-signal=INT
    [ "${2:-}" = ignored ] && signal=--ignore-signal=INT
    shift $(($# < 2 ? $# : 2))
    if [ "$out" = closed ]; then
        env "$signal" "$intro" "$@" >&- 2>"$work/err" &
    else
        env "$signal" "$intro" "$@" >"$out" 2>"$work/err" &
    fi
    intro_pid=$!
}

# The intro's window, once it is mapped; focused, so that XTEST keys go to it.
wait_window() {
    window=$(timeout 60 xdotool search --sync --name Zambrelloquintex 2>/dev/null | head -1)
    [ -n "$window" ] || fail "no window titled Zambrelloquintex mapped within 60 s"
    xdotool windowfocus --sync "$window" || fail "cannot focus the window"
}

running() { kill -0 "$intro_pid" 2>/dev/null; }
ended() { ! running; }

# Wait (up to $1 s, a guard against a hang) for intro to end; its exit code in intro_rc.
wait_exit() {
    wait_for "$1" ended || fail "intro still runs after $1 s"
    wait "$intro_pid"
    intro_rc=$?
    intro_pid=""
}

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

# True when X has the window at $1 ("X,Y") and of size $2 ("WxH"); what X said in $work/geometry.
geometry_is() {
    running || fail "intro ended while waiting for its window to be $2 at $1"
    xdotool getwindowgeometry "$window" | tr -d '\n' >"$work/geometry"
    case $(cat "$work/geometry") in *"Position: $1 "*"Geometry: $2"*) return 0 ;; esac
    return 1
}

# Wait (up to 20 s) until X has the window at $1 ("X,Y") and of size $2 ("WxH").
wait_geometry() {
    wait_for 20 geometry_is "$1" "$2" ||
        fail "the window is not $2 at $1 after 20 s: $(cat "$work/geometry")"
}

# The show goes on: the window shows three more frames (three changes of its picture, each a
# frame shown after the last: the stars move at every frame). $1: what it must not have ended on.
frames_go_on() {
    "$probe" changes "$window" 3 30 >"$work/probe" 2>&1 && running && return 0
    running || fail "intro ended on $1"
    fail "no frames after $1: $(head -4 "$work/probe")"
}

# The window comes at 960x720; it is moved to the screen's corner so that all of it can be read.
place_window() {
    xdotool windowmove "$window" 0 0
    wait_geometry 0,0 960x720
}

case_key_in_starfield() {
    start_xvfb
    start_intro
    wait_window
    place_window
    wait_starfield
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

# Modifiers and locks alone, Pause without Ctrl and Alt+Enter make no keystroke. The starfield
# ends at the first frame that finds a keystroke waiting. The keys go in ahead of an Alt+Enter,
# in one xdotool call (so in that order): once the window is over the screen, intro has taken
# them all, and frames shown after that prove that none was a keystroke. The same for a second
# Alt+Enter, and then a space ends the show.
case_no_keystroke_keys() {
    start_xvfb
    start_intro
    wait_window
    place_window
    wait_starfield
    xdotool key Shift_L Shift_R Control_L Control_R Alt_L Super_L ISO_Level3_Shift \
        Caps_Lock Caps_Lock Num_Lock Num_Lock Scroll_Lock Scroll_Lock Pause alt+Return
    wait_geometry 0,0 1280x1024
    frames_go_on "a modifier, lock or Pause key or Alt+Enter"
    xdotool key alt+Return
    wait_geometry 0,0 960x720
    frames_go_on "the second Alt+Enter"
    # shellcheck disable=SC2046
    wait_picture 10 $(closing_text 0 0)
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

# SIGINT while SDL starts up (its X connection held up by a server grab until the signal is in)
# is a Ctrl-Break all the same: the show runs to the starfield and ends with the break.
case_sigint_during_start_up() {
    start_xvfb
    mkfifo "$work/hold"
    "$probe" grab <"$work/hold" >"$work/grab" 2>&1 &
    grab_pid=$!
    exec 5>"$work/hold"
    wait_for 30 grep -q grabbed "$work/grab" ||
        fail "cannot grab the X server within 30 s: $(cat "$work/grab")"
    start_intro 5>&-
    # A socket open: SDL is connecting to the display, well past main's first step.
    wait_for 30 connecting || fail "intro opened no socket to the display within 30 s"
    kill -INT "$intro_pid"
    exec 5>&- # the grab ends: SDL's start-up goes on
    wait "$grab_pid"
    grab_pid=""
    wait_exit 30
    expect_rc 255
    expect_break_output
}

# intro has a socket open, or has ended (said as a failure).
connecting() {
    running || fail "intro ended before it connected to the display"
    ls -l "/proc/$intro_pid/fd" 2>/dev/null | grep -q 'socket:'
}

# Started with SIGINT ignored (a shell's background job), intro leaves it ignored: no break.
case_sigint_ignored() {
    start_xvfb
    start_intro "$work/out" ignored
    wait_window
    place_window
    kill -INT "$intro_pid"
    wait_starfield
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# A break's "^C" that cannot be written: the exit code is still 255, and stderr says why.
# $1: where stdout goes; $2: the reason stderr gives.
break_to_unwritable_stdout() {
    start_xvfb
    start_intro "$1"
    wait_window
    xdotool key ctrl+Pause
    wait_exit 30
    expect_rc 255
    [ "$(cat "$work/err")" = "intro: cannot write the console text: $2" ] ||
        fail "stderr says: $(cat "$work/err")"
}

case_break_to_full_stdout() { break_to_unwritable_stdout /dev/full "No space left on device"; }
case_break_to_closed_stdout() { break_to_unwritable_stdout closed "Bad file descriptor"; }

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

# The "V" that begins the closing screen's first line has its right stroke in picture column 13,
# rows 10 to 14, in colours 71 to 75; the "A" after it has its top row at columns 16 to 18 of
# row 10. Around them are black pixels or white stars, never the glyphs' colours.
#
# Where they land, worked out by hand: the area is the largest 4:3 that fits, rounded down,
# centred; picture pixel i of n starts at window pixel round(i * size / n), halves up. A row:
#   size | column 13 | "A" | rows 10, 11, 12, 13, 14 (first and last window row each) | black
picture_sizes=(
    # 3 columns and 3.6 rows a pixel: 36, 39.6, 43.2, 46.8, 50.4, 54
    "960x720   39 41    48 56    36 39  40 42  43 46  47 49  50 53"
    # the same area at x = 120, black left and right
    "1200x720  159 161  168 176  36 39  40 42  43 46  47 49  50 53  0 0 119 719  1080 0 1199 719"
    # the same area at y = 90, black above and below
    "960x900   39 41    48 56    126 129  130 132  133 136  137 139  140 143  0 0 959 89  0 810 959 899"
    # 3.125 columns (40.625, 43.75; 50, 59.375), 3.75 rows (37.5, 41.25, 45, 48.75, 52.5, 56.25)
    "1000x750  41 43    50 58    38 40  41 44  45 48  49 52  53 55"
    # 700 x 525 at y = 37; 2.1875 columns (28.44, 30.63; 35, 41.56), 2.625 rows (26.25, 28.88,
    # 31.5, 34.13, 36.75, 39.38)
    "700x600   28 30    35 41    63 65  66 68  69 70  71 73  74 75  0 0 699 36  0 562 699 599"
    # 933 x 700 at x = 33; 2.916 columns (37.90, 40.82; 46.65, 55.40), 3.5 rows
    "1000x700  71 73    80 87    35 38  39 41  42 45  46 48  49 52  0 0 32 699  966 0 999 699"
)

# The probe's rectangles for one row of picture_sizes (without its size).
picture_at() {
    local v0=$1 v1=$2 a0=$3 a1=$4
    shift 4
    local rows=("$1" "$2" "$3" "$4" "$5" "$6" "$7" "$8" "$9" "${10}")
    shift 10
    local colours=("$c71" "$c72" "$c73" "$c74" "$c75") i
    for i in 0 1 2 3 4; do
        echo "$v0 ${rows[2 * i]} $v1 ${rows[2 * i + 1]} ${colours[i]}"
    done
    echo "$v0 $((rows[0] - 1)) $v1 $((rows[0] - 1)) !$c71" "$v0 $((rows[9] + 1)) $v1 $((rows[9] + 1)) !$c75"
    echo "$a0 ${rows[0]} $a1 ${rows[1]} $c71"
    echo "$((a0 - 1)) ${rows[0]} $((a0 - 1)) ${rows[1]} !$c71" "$((a1 + 1)) ${rows[0]} $((a1 + 1)) ${rows[1]} !$c71"
    while [ $# -ge 4 ]; do
        echo "$1 $2 $3 $4 $black"
        shift 4
    done
}

# The picture through the default palette at 4:3 in windows of several sizes, drawn again at
# each resize.
case_picture() {
    start_xvfb
    start_intro
    wait_window
    place_window
    wait_starfield
    local row size
    for row in "${picture_sizes[@]}"; do
        # shellcheck disable=SC2086
        set -- $row
        size=$1
        shift
        xdotool windowsize "$window" "${size%x*}" "${size#*x}"
        # shellcheck disable=SC2046
        wait_picture 10 $(picture_at "$@")
    done
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# Covered and uncovered, the window shows the whole picture again, not only what changes next.
case_picture_after_expose() {
    start_xvfb
    start_intro
    wait_window
    place_window
    wait_starfield
    "$probe" cover "$window" || fail "cannot cover the window"
    # shellcheck disable=SC2046
    wait_picture 10 $(closing_text 0 0)
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# The picture over the whole 1280x1024 screen, in picture_sizes' form: the area is 1280x960 at
# y = 32, 4 window pixels a column (13: 52..55; "A": 64..75) and 4.8 a row (10 to 15 start at
# 32 + 48, 52.8, 57.6, 62.4, 67.2, 72), black above and below.
fullscreen_picture="52 55  64 75  80 84  85 89  90 93  94 98  99 103  0 0 1279 31  0 992 1279 1023"

# Alt+Enter, twice over: the window over the whole screen (0,0 1280x1024), then back at
# PLACE SIZE, each time with the picture drawn for the size it has.
toggle_fullscreen_twice() {
    local press
    for press in first second; do
        xdotool key alt+Return
        wait_geometry 0,0 1280x1024
        # shellcheck disable=SC2046,SC2086
        wait_picture 10 $(picture_at $fullscreen_picture) || fail "$press fullscreen"
        xdotool key alt+Return
        wait_geometry "$1" "$2"
        # shellcheck disable=SC2046
        wait_picture 10 $(closing_text 0 0) || fail "$press return to the window"
    done
}

# No window manager runs here, so nothing obeys SDL's fullscreen request: Alt+Enter itself puts
# the window over the whole screen and back where it was, press after press, and the picture is
# drawn for the size the window has.
case_fullscreen_without_wm() {
    start_xvfb
    start_intro
    wait_window
    place_window
    wait_starfield
    toggle_fullscreen_twice 0,0 960x720
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# A start in fullscreen: the window over the whole screen, then at Alt+Enter the window of a
# plain start, 960x720 centred at ((1280 - 960) / 2, (1024 - 720) / 2), each with its picture.
fullscreen_then_window() {
    wait_window
    wait_geometry 0,0 1280x1024
    # shellcheck disable=SC2046,SC2086
    wait_picture 30 $(picture_at $fullscreen_picture)
    xdotool key alt+Return
    wait_geometry 160,152 960x720
    # shellcheck disable=SC2046
    wait_picture 10 $(closing_text 0 0)
}

# --fullscreen: the window starts over the whole screen; Alt+Enter gives the window of a plain
# start, and the screen again.
case_fullscreen_option() {
    start_xvfb
    start_intro "$work/out" "" --fullscreen
    fullscreen_then_window
    xdotool key alt+Return
    wait_geometry 0,0 1280x1024
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# The picture in a 16384x16384 window moved 2000 rows up: the area is 16384x12288 at y = 2048,
# 51.2 window pixels a column (13: 666..716; "A": 819..972) and 61.44 a row (10 to 15 start at
# 2048 + 614.4, 675.84, 737.28, 798.72, 860.16, 921.6), black above it.
largest_picture="666 716  819 972  2662 2723  2724 2784  2785 2846  2847 2907  2908 2969
    0 2000 1279 2047"

# X lets a window be 32767x32767, where SDL has no surface for it (over 2 GiB): made that large
# (no window manager to refuse it), the window is brought back to 16384x16384 and drawn there.
case_larger_than_drawable() {
    start_xvfb
    start_intro
    wait_window
    place_window
    wait_starfield
    xdotool windowsize "$window" 32767 32767
    wait_geometry 0,0 16384x16384
    xdotool windowmove "$window" 0 -2000
    wait_geometry 0,-2000 16384x16384
    # shellcheck disable=SC2046,SC2086
    wait_picture 20 $(picture_at $largest_picture)
    xdotool windowsize "$window" 960 720
    place_window
    # shellcheck disable=SC2046
    wait_picture 10 $(closing_text 0 0)
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# x-fullscreen-wm as the window manager; its log in $work/wm.
start_wm() {
    "$fullscreen_wm" >"$work/wm" 2>&1 &
    wm_pid=$!
    wait_for 30 grep -q managing "$work/wm" ||
        fail "the window manager did not start within 30 s: $(cat "$work/wm")"
}

# The window manager's log: "managing", then for each press "fullscreen W" and "windowed W".
expect_wm_log() {
    : >"$work/expected"
    echo managing >>"$work/expected"
    for _ in $(seq "$1"); do
        printf 'fullscreen %d\nwindowed %d\n' "$window" "$window" >>"$work/expected"
    done
    cmp -s "$work/wm" "$work/expected" || fail "the window manager was asked: $(cat "$work/wm")"
}

# With a window manager that does fullscreen (x-fullscreen-wm, which knows nothing else),
# Alt+Enter leaves it to the manager: it puts the window over the screen and back where it was
# (centred, as it came), and its log shows that it was asked each time.
case_fullscreen_with_wm() {
    start_xvfb
    start_wm
    start_intro
    wait_window
    wait_geometry 160,152 960x720
    wait_starfield
    toggle_fullscreen_twice 160,152 960x720
    expect_wm_log 2
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# --fullscreen with that window manager: it is asked at once, and Alt+Enter asks it back.
case_fullscreen_option_with_wm() {
    start_xvfb
    start_wm
    start_intro "$work/out" "" --fullscreen
    fullscreen_then_window
    expect_wm_log 1
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

declare -F "case_$case_name" >/dev/null || { echo "no such case: $case_name" >&2; exit 2; }
"case_$case_name"
echo "ok ($case_name)"
