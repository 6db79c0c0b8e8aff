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

# A private X server on a free display, through the helper every X test uses; its screen $1
# (1280x1024x24 unless given).
start_xvfb() {
    local started
    started=$("$support/start-xvfb.sh" "${1:-1280x1024x24}" "$work/xvfb.log") ||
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

# The closing screen is drawn once the starfield is about to run: then it certainly runs. $1: the
# window's size (960x720 unless given), a row of pictures.
wait_starfield() {
    # shellcheck disable=SC2046
    wait_picture 30 $(picture_of "${1:-960x720}")
}

# The probe's rectangles for the row of pictures of size $1.
picture_of() {
    local row
    for row in "${pictures[@]}"; do
        # shellcheck disable=SC2086
        set -- "$1" $row
        [ "$1" = "$2" ] && {
            shift 2
            picture_at "$@"
            return 0
        }
        set -- "$1"
    done
    fail "no picture worked out for a $1 window"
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

# The window made 960x720 (3 window pixels a column) at the screen's corner: the size the cases
# that type keys read their picture at.
place_window() {
    xdotool windowsize "$window" 960 720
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
    wait_picture 10 $(picture_of 960x720)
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
pictures=(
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
    # 2 columns (26, 28; 32, 38), 2.4 rows (24, 26.4, 28.8, 31.2, 33.6, 36)
    "640x480   26 27    32 37    24 25  26 28  29 30  31 33  34 35"
    # 4 columns (52, 56; 64, 76), 4.8 rows (48, 52.8, 57.6, 62.4, 67.2, 72)
    "1280x960  52 55    64 75    48 52  53 57  58 61  62 66  67 71"
    # the whole 1280x1024 screen: the same area at y = 32, black above and below
    "1280x1024 52 55    64 75    80 84  85 89  90 93  94 98  99 103  0 0 1279 31  0 992 1279 1023"
    # 266 x 200 (320 x 200 at 4:3), 0.83125 columns (10.81, 11.64; 13.3, 15.79), 1 row
    "266x200   11 11    13 15    10 10  11 11  12 12  13 13  14 14"
    # the whole 320x200 screen: the same area at x = 27, black left and right
    "320x200   38 38    40 42    10 10  11 11  12 12  13 13  14 14  0 0 26 199  293 0 319 199"
)

# The sizes a running window is made, one after another, in case_picture.
resized=(960x720 1200x720 960x900 1000x750 700x600 1000x700 640x480 1280x960)

# The probe's rectangles for one row of pictures (without its size).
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
    local size
    for size in "${resized[@]}"; do
        xdotool windowsize "$window" "${size%x*}" "${size#*x}"
        # shellcheck disable=SC2046
        wait_picture 10 $(picture_of "$size")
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
    wait_picture 10 $(picture_of 960x720)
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
    wait_picture 10 $(picture_of 960x720)
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# x-fullscreen-wm as the window manager, with these options; its log in $work/wm. One that is
# --gone has ended before this returns.
start_wm() {
    "$fullscreen_wm" "$@" >"$work/wm" 2>&1 &
    wm_pid=$!
    wait_for 30 grep -q managing "$work/wm" ||
        fail "the window manager did not start within 30 s: $(cat "$work/wm")"
    case " $* " in *" --gone "*)
        wait "$wm_pid" || fail "the window manager did not end: $(cat "$work/wm")"
        wm_pid=""
        ;;
    esac
}

# The window manager's log: "managing", then one line for each request ("fullscreen" or
# "windowed", each naming the window).
expect_wm_log() {
    echo managing >"$work/expected"
    local state
    for state in "$@"; do
        echo "$state $window" >>"$work/expected"
    done
    cmp -s "$work/wm" "$work/expected" || fail "the window manager was asked: $(cat "$work/wm")"
}

# A row's screen, window manager and intro's options set up: Xvfb at the screen, the manager
# started ("-": none; "wm OPTIONS": x-fullscreen-wm with them), intro started with the options
# ("-": none) and its window found.
start_row() {
    start_xvfb "$1"
    # shellcheck disable=SC2086
    [ "$2" = - ] || start_wm ${2#wm}
    local options=$3
    [ "$options" = - ] && options=""
    # shellcheck disable=SC2086
    start_intro "$work/out" "" $options
    wait_window
}

# The first window: its size the largest whole multiple of 320x240 (else the largest 4:3) that
# fits the work area less the frame, the frame centred in the work area (halves down). Worked
# out by hand from the screen, the manager's work area and frame (a manager that does not say
# its frame is taken to have a 32-row title bar and 4-pixel borders); with no manager, the
# whole display and no frame.
#   name | screen | manager | the window: place, size
first_windows=(
    # 640x480 is exactly 2 times
    "first_window_640x480|640x480x24|-|0,0 640x480"
    # 1280x960 at y = (1024 - 960) / 2
    "first_window_1280x1024|1280x1024x24|-|0,32 1280x960"
    # 1022x540 left: 2 times; the frame 642x508 at ((1024 - 642) / 2, 32 + (568 - 508) / 2),
    # the window 1, 23 further in
    "first_window_1024x600_wm|1024x600x24|wm --workarea 0,32,1024,568 --frame 1,1,23,5|192,85 640x480"
    # the guessed frame: 1016x564 left, 2 times; the frame 648x516 at (188, 42), and no frame
    # drawn, so the window is there
    "first_window_1024x600_unframed_wm|1024x600x24|wm|188,42 640x480"
    # a 28-row panel below: 1022x712 left, 2 times, not the 3 of the whole 1024x768; the frame
    # 642x508 at (191, (740 - 508) / 2), the window 1, 23 further in
    "first_window_1024x768_panel|1024x768x24|wm --workarea 0,0,1024,740 --frame 1,1,23,5|192,139 640x480"
    # 320x200: 266x200 at x = (320 - 266) / 2
    "first_window_320x200|320x200x24|-|27,0 266x200"
    # a manager that has gone, its check window with it, its properties left on the root: no
    # manager, so no frame
    "first_window_wm_gone|640x480x24|wm --gone --workarea 0,0,640,400|0,0 640x480"
)

# A row of first_windows: the window comes at its place and size, with its picture.
first_window() {
    local screen=$1 manager=$2 place=${3% *} size=${3#* }
    start_row "$screen" "$manager" -
    wait_geometry "$place" "$size"
    wait_starfield "$size"
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# Alt+Enter between the window and the whole screen. Where a live manager says it does
# fullscreen, the manager is asked (its log shows each request) and puts the window over the
# screen and back where it was; elsewhere nothing obeys SDL's request, and intro itself puts the
# window over the screen and back where it was. Each time the picture is drawn for the size the
# window has. With --fullscreen the window starts over the screen, Alt+Enter gives the window of
# a plain start (first_windows' rule), and the screen again; else the window is where it came
# (or where another program moved it: "moved PLACE SIZE") and goes over the screen twice.
#   name | screen | manager | intro's options | the window
fullscreens=(
    "fullscreen_without_wm|1280x1024x24|-|-|moved 0,0 960x720"
    "fullscreen_option|1280x1024x24|-|--fullscreen|0,32 1280x960"
    "fullscreen_with_wm|1280x1024x24|wm|-|156,134 960x720"
    "fullscreen_option_with_wm|1280x1024x24|wm|--fullscreen|156,134 960x720"
    # the smallest window is no larger than the first: the screen, not 320x240
    "fullscreen_option_on_320x200|320x200x24|-|--fullscreen|27,0 266x200"
    # a manager that has gone but left its check window's id on the root: nobody to ask
    "fullscreen_wm_gone|1280x1024x24|wm --gone|-|0,32 1280x960"
    "fullscreen_option_wm_gone|1280x1024x24|wm --gone|--fullscreen|0,32 1280x960"
    # a live manager that does not list _NET_WM_STATE_FULLSCREEN: it is not asked
    "fullscreen_wm_without_fullscreen|1280x1024x24|wm --no-fullscreen|-|156,134 960x720"
    "fullscreen_option_wm_without_fullscreen|1280x1024x24|wm --no-fullscreen|--fullscreen|156,134 960x720"
)

# Wait until the window is at $1 and of size $2, showing its picture; $3 says when.
expect_window() {
    wait_geometry "$1" "$2"
    # shellcheck disable=SC2046
    wait_picture 30 $(picture_of "$2") || fail "$3"
}

# True when the manager of a row ($1) is live and says it does fullscreen.
does_fullscreen() {
    case " $1 " in " wm "*) ;; *) return 1 ;; esac
    case " $1 " in *" --gone "* | *" --no-fullscreen "*) return 1 ;; esac
}

# A row of fullscreens.
fullscreen() {
    local screen=$1 manager=$2 options=$3 window_at=$4 full
    full=${screen%x*}
    full="0,0 $full"
    start_row "$screen" "$manager" "$options"
    case $window_at in moved*)
        window_at=${window_at#moved }
        local place=${window_at% *} size=${window_at#* }
        xdotool windowsize "$window" "${size%x*}" "${size#*x}"
        xdotool windowmove "$window" "${place%,*}" "${place#*,}"
        ;;
    esac
    if [ "$options" = --fullscreen ]; then
        expect_window $full "the window does not start over the screen"
        xdotool key alt+Return
        expect_window $window_at "Alt+Enter does not give the window"
        xdotool key alt+Return
        expect_window $full "the second Alt+Enter does not give the screen"
        ! does_fullscreen "$manager" || expect_wm_log fullscreen windowed fullscreen
    else
        expect_window $window_at "the window is not where it came"
        local press
        for press in first second; do
            xdotool key alt+Return
            expect_window $full "the $press Alt+Enter does not give the screen"
            xdotool key alt+Return
            expect_window $window_at "the $press Alt+Enter back does not give the window"
        done
        ! does_fullscreen "$manager" || expect_wm_log fullscreen windowed fullscreen windowed
    fi
    # a manager that does not do fullscreen is never asked
    does_fullscreen "$manager" || [ "$manager" = - ] || expect_wm_log
    xdotool key space
    wait_exit 10
    expect_rc 0
    expect_silent
}

# X screens that intro cannot draw on: it says why in one line and exits with code 1.
#   name | screen | the line
refusals=(
    "refused_8_bit_screen|640x480x8|intro: cannot open a window: the display has 256 colours (8 bits a pixel, from a colour map); intro needs true colour"
)

# A row of refusals.
refused() {
    start_xvfb "$1"
    start_intro
    wait_exit 30
    expect_rc 1
    [ -s "$work/out" ] && fail "something was printed on stdout"
    printf '%s\n' "$2" >"$work/expected"
    cmp -s "$work/err" "$work/expected" || fail "stderr says: $(cat "$work/err")"
}

# The row of table $2 named $1, as the arguments of function $3; false when there is none.
run_row() {
    local -n rows=$2
    local row
    for row in "${rows[@]}"; do
        [ "${row%%|*}" = "$1" ] || continue
        local fields
        IFS='|' read -r -a fields <<<"${row#*|}"
        "$3" "${fields[@]}"
        return 0
    done
    return 1
}

if declare -F "case_$case_name" >/dev/null; then
    "case_$case_name"
elif ! run_row "$case_name" first_windows first_window &&
    ! run_row "$case_name" fullscreens fullscreen &&
    ! run_row "$case_name" refusals refused; then
    echo "no such case: $case_name" >&2
    exit 2
fi
echo "ok ($case_name)"
