#!/bin/bash
# intro in a real window under a private Xvfb, driven by xdotool: a table of cases (below,
# `cases`), each a screen, a window manager, how intro starts, the steps taken, and how intro
# ends. Every step waits for what the program itself does (its window mapped, moved or drawn, a
# frame shown after another, its exit), never for a time: each limit is only a guard against a
# hang, and says what did not happen.
# Usage: window-test.sh INTRO CASE PROBE WM   (the x-window-probe and x-fullscreen-wm helpers)
#        window-test.sh --list                (the cases' names, one a line)
set -u

case_name=${2:-}
intro=${1:-}
probe=${3:-}
fullscreen_wm=${4:-}
support=$(cd "$(dirname "$0")/../support" && pwd)

work=""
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
    [ -z "$work" ] || rm -rf "$work"
}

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

# A private X server on a free display, through the helper every X test uses; its screen $1.
start_xvfb() {
    local started
    started=$("$support/start-xvfb.sh" "$1" "$work/xvfb.log") ||
        fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    read -r DISPLAY xvfb_pid <<<"$started"
    export DISPLAY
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

# intro in the background, SIGINT at its default as a terminal's foreground job has it (a
# non-interactive shell's background jobs ignore it, and intro keeps such an ignore). $1: where
# stdout goes (a file, or "closed"); $2: "ignored" to start with SIGINT ignored; the rest:
# intro's arguments.
start_intro() {
    local out=$1 signal=--default-signal=INT
    [ "$2" = ignored ] && signal=--ignore-signal=INT
    shift 2
    if [ "$out" = closed ]; then
        env "$signal" "$intro" "$@" >&- 2>"$work/err" &
    else
        env "$signal" "$intro" "$@" >"$out" 2>"$work/err" &
    fi
    intro_pid=$!
}

# The intro's window, once it is mapped (it is made unmapped, then sized and shown); focused, so
# that XTEST keys go to it.
wait_window() {
    window=$(timeout 60 xdotool search --sync --onlyvisible --name Zambrelloquintex 2>/dev/null |
        head -1)
    [ -n "$window" ] || fail "no window titled Zambrelloquintex mapped within 60 s"
    wait_for 30 xdotool windowfocus --sync "$window" 2>/dev/null || fail "cannot focus the window"
}

running() { kill -0 "$intro_pid" 2>/dev/null; }
ended() { ! running; }

# Wait (up to 30 s, a guard against a hang) for intro to end; its exit code in intro_rc.
wait_exit() {
    wait_for 30 ended || fail "intro still runs after 30 s"
    wait "$intro_pid"
    intro_rc=$?
    intro_pid=""
}

# How intro ended: $1 its exit code; $2 what it wrote: "silent" (nothing), "^C" (exactly ^C CR LF
# on stdout, nothing on stderr) or "err LINE" (nothing on stdout, that line on stderr).
expect_end() {
    [ "$intro_rc" = "$1" ] || fail "exit code $intro_rc, expected $1"
    case $2 in
    silent)
        [ -s "$work/out" ] && fail "something was printed on stdout"
        [ -s "$work/err" ] && fail "something was printed on stderr: $(cat "$work/err")"
        ;;
    ^C)
        printf '^C\r\n' >"$work/expected"
        cmp -s "$work/out" "$work/expected" || fail "stdout is not exactly ^C CR LF"
        [ -s "$work/err" ] && fail "something was printed on stderr: $(cat "$work/err")"
        ;;
    "err "*)
        [ -s "$work/out" ] && fail "something was printed on stdout"
        printf '%s\n' "${2#err }" >"$work/expected"
        cmp -s "$work/err" "$work/expected" || fail "stderr says: $(cat "$work/err")"
        ;;
    *) fail "no such ending: $2" ;;
    esac
    return 0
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

# Colour indices of the default palette as the window shows them: 6-bit DAC values widened
# as round(255 v / 63). 71 = (39,63,31), 72 = (31,63,31), 73 = (31,63,39), 74 = (31,63,47),
# 75 = (31,63,55).
c71=9EFF7D c72=7DFF7D c73=7DFF9E c74=7DFFBE c75=7DFFDF black=000000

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
    # 16384x16384 moved 2000 rows up: the area is 16384x12288 at y = 2048, 51.2 window pixels a
    # column (13: 665.6, 716.8; "A": 819.2, 972.8) and 61.44 a row (10 to 15 start at 2048 +
    # 614.4, 675.84, 737.28, 798.72, 860.16, 921.6), black above it (what is on the screen)
    "16384x16384-2000  666 716  819 972  2662 2723  2724 2784  2785 2846  2847 2907  2908 2969  0 2000 1279 2047"
)

# The sizes a running window is made, one after another, by the step "sizes".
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

# The probe's rectangles for the row of pictures named $1 (a window size).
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

# Wait (up to 30 s) until the window shows the picture named $1; show the last mismatch if not.
wait_picture() {
    local rectangles
    rectangles=$(picture_of "$1") || exit 1
    # shellcheck disable=SC2086
    wait_for 30 shows $rectangles ||
        fail "the window does not show the $1 picture: $(head -4 "$work/probe")"
}

# True when the window shows these rectangles; what the probe found in $work/probe.
shows() {
    running || fail "intro ended while waiting for its picture"
    "$probe" colour "$window" "$@" >"$work/probe" 2>&1
}

# True when X has the window at $1 ("X,Y") and of size $2 ("WxH"); what X said in $work/geometry.
geometry_is() {
    running || fail "intro ended while waiting for its window to be $2 at $1"
    xdotool getwindowgeometry "$window" | tr -d '\n' >"$work/geometry"
    case $(cat "$work/geometry") in *"Position: $1 "*"Geometry: $2"*) return 0 ;; esac
    return 1
}

# Wait (up to 30 s) until X has the window at $1 ("X,Y") and of size $2 ("WxH").
wait_geometry() {
    wait_for 30 geometry_is "$1" "$2" ||
        fail "the window is not $2 at $1 after 30 s: $(cat "$work/geometry")"
}

# The steps a case takes, each waiting for what it asks for.
step_key() { xdotool key "$@"; }                       # type these keys (one xdotool call)
step_signal() { kill -INT "$intro_pid"; }              # SIGINT to intro
step_close() { "$probe" close "$window" || fail "cannot ask the window to close"; }
step_cover() { "$probe" cover "$window" || fail "cannot cover the window"; }
step_resize() { xdotool windowsize "$window" "${1%x*}" "${1#*x}"; } # WxH, as another program
step_move() { xdotool windowmove "$window" "${1%,*}" "${1#*,}"; }   # X,Y, as another program
step_geometry() { wait_geometry "$1" "$2"; }           # X has the window at X,Y of WxH
step_picture() { wait_picture "$1"; }                  # the window shows that picture
step_log() { expect_wm_log "$@"; }                     # the manager was asked this, no more

# The window at X,Y of WxH, showing the picture of that size.
step_at() {
    wait_geometry "$1" "$2"
    wait_picture "$2"
}

# Alt+Enter: then the window at X,Y of WxH, showing the picture of that size.
step_toggle() {
    xdotool key alt+Return
    step_at "$@"
}

# The closing screen shown at 960x720: it is drawn once the starfield is about to run, and then
# it certainly runs.
step_starfield() { wait_picture 960x720; }

# The window made 960x720 (3 window pixels a column) at the screen's corner, as another program
# would: the size the closing screen is read at.
step_place() {
    step_resize 960x720
    step_move 0,0
    wait_geometry 0,0 960x720
}

# The show goes on: the window shows three more frames (three changes of its picture, each a
# frame shown after the last: the stars move at every frame). The starfield ends at the first
# frame that finds a keystroke waiting, so none of the keys typed before was one.
step_frames() {
    "$probe" changes "$window" 3 30 >"$work/probe" 2>&1 && running && return 0
    running || fail "intro ended on the keys before"
    fail "no frames after the keys before: $(head -4 "$work/probe")"
}

# The window made each size of `resized`, and drawn again each time for the size it has.
step_sizes() {
    local size
    for size in "${resized[@]}"; do
        step_resize "$size"
        wait_picture "$size"
    done
}

# The cases. Each row: name | screen ("-": 1280x1024x24) | window manager ("-": none; "wm
# OPTIONS": x-fullscreen-wm with those) | how intro starts ("-": plainly; --fullscreen,
# stdout=FILE or stdout=closed, sigint=ignored) | the steps, one after another ("-": intro opens
# no window) | its exit code | what it writes (silent, ^C, or "err LINE": that line on stderr).
#
# Where the first window comes, worked out by hand: its size is the largest whole multiple of
# 320x240 (else the largest 4:3) that fits the manager's work area less its frame (a manager
# that does not say its frame is taken to have a 32-row title bar and 4-pixel borders), the
# frame centred in the work area, halves down; with no live manager, the whole display and no
# frame. On 1280x1024: 1280x960 at 0,32 alone, 960x720 at 156,134 with a manager (1272x988
# left, 3 times; the frame 968x756 at ((1280 - 968) / 2, (1024 - 756) / 2), none drawn).
cases=(
    # A key at the starfield ends the show; Ctrl+C typed in the window is an ordinary key.
    "key_in_starfield|-|-|-|place; starfield; key space|0|silent"
    "ctrl_c_in_starfield|-|-|-|place; starfield; key ctrl+c|0|silent"
    # Modifiers and locks alone, Pause without Ctrl and Alt+Enter make no keystroke: they go in
    # ahead of an Alt+Enter in one xdotool call (so in that order); once the window is over the
    # screen intro has taken them all, and frames shown after that prove that none was a
    # keystroke. The same for a second Alt+Enter, and then a space ends the show.
    "no_keystroke_keys|-|-|-|place; starfield; key Shift_L Shift_R Control_L Control_R Alt_L
        Super_L ISO_Level3_Shift Caps_Lock Caps_Lock Num_Lock Num_Lock Scroll_Lock Scroll_Lock
        Pause alt+Return; geometry 0,0 1280x1024; frames; key alt+Return;
        geometry 0,0 960x720; frames; picture 960x720; key space|0|silent"
    # A Ctrl-Break in the title (SIGINT, Ctrl+Pause, Ctrl+Scroll Lock): the show runs on and
    # ends at the starfield's first key check, which finds the break's 0000h entry.
    "sigint_in_title|-|-|-|signal|255|^C"
    "ctrl_break_in_title|-|-|-|key ctrl+Pause|255|^C"
    "ctrl_scroll_lock_in_title|-|-|-|key ctrl+Scroll_Lock|255|^C"
    # Started with SIGINT ignored (a shell's background job), intro leaves it ignored: no break.
    "sigint_ignored|-|-|sigint=ignored|place; signal; starfield; key space|0|silent"
    # A break's "^C" that cannot be written: the exit code is still 255, and stderr says why.
    "break_to_full_stdout|-|-|stdout=/dev/full|key ctrl+Pause|255|err intro: cannot write the console text: No space left on device"
    "break_to_closed_stdout|-|-|stdout=closed|key ctrl+Pause|255|err intro: cannot write the console text: Bad file descriptor"
    # Closing the window ends the program: without it the show would wait for a key for ever.
    "close_in_title|-|-|-|close|0|silent"
    # The picture through the default palette at 4:3 in windows of several sizes, drawn again
    # at each resize; covered and uncovered, drawn whole again, not only what changes next.
    "picture|-|-|-|place; starfield; sizes; key space|0|silent"
    "picture_after_expose|-|-|-|place; starfield; cover; picture 960x720; key space|0|silent"
    # X lets a window be 32767x32767, where SDL has no surface for it (over 2 GiB): made that
    # large (no manager to refuse it), the window is brought back to 16384x16384 and drawn there.
    "larger_than_drawable|-|-|-|place; starfield; resize 32767x32767; geometry 0,0 16384x16384;
        move 0,-2000; geometry 0,-2000 16384x16384; picture 16384x16384-2000; place;
        picture 960x720; key space|0|silent"

    # The first window, on screens of several sizes, with and without a manager.
    "first_window_640x480|640x480x24|-|-|at 0,0 640x480; key space|0|silent"
    "first_window_1280x1024|-|-|-|at 0,32 1280x960; key space|0|silent"
    # 1022x540 left: 2 times; the frame 642x508 at ((1024 - 642) / 2, 32 + (568 - 508) / 2),
    # the window 1, 23 further in
    "first_window_1024x600_wm|1024x600x24|wm --workarea 0,32,1024,568 --frame 1,1,23,5|-|at 192,85 640x480; key space|0|silent"
    # the guessed frame: 1016x564 left, 2 times; the frame 648x516 at (188, 42), and as this
    # manager puts no frame around it, the window itself is there
    "first_window_1024x600_unframed_wm|1024x600x24|wm|-|at 188,42 640x480; key space|0|silent"
    # a 28-row panel below: 1022x712 left, 2 times, not the 3 of the whole 1024x768; the frame
    # 642x508 at (191, (740 - 508) / 2), the window 1, 23 further in
    "first_window_1024x768_panel|1024x768x24|wm --workarea 0,0,1024,740 --frame 1,1,23,5|-|at 192,139 640x480; key space|0|silent"
    # 320x200: 266x200 at x = (320 - 266) / 2
    "first_window_320x200|320x200x24|-|-|at 27,0 266x200; key space|0|silent"
    # a manager that has gone, its check window with it, its properties left on the root: no
    # manager, so no work area and no frame
    "first_window_wm_gone|640x480x24|wm --gone --workarea 0,0,640,400|-|at 0,0 640x480; key space|0|silent"

    # Alt+Enter between the window and the whole screen, and --fullscreen. Where a live manager
    # says it does fullscreen, it is asked (its log shows each request) and puts the window over
    # the screen and back where it was; elsewhere intro itself does, and the manager is never
    # asked. Each time the picture is drawn for the size the window has. With --fullscreen,
    # Alt+Enter gives the window of a plain start.
    "fullscreen_without_wm|-|-|-|place; starfield; toggle 0,0 1280x1024; toggle 0,0 960x720;
        toggle 0,0 1280x1024; toggle 0,0 960x720; key space|0|silent"
    "fullscreen_option|-|-|--fullscreen|at 0,0 1280x1024; toggle 0,32 1280x960;
        toggle 0,0 1280x1024; key space|0|silent"
    "fullscreen_with_wm|-|wm|-|at 156,134 960x720; toggle 0,0 1280x1024; toggle 156,134 960x720;
        toggle 0,0 1280x1024; toggle 156,134 960x720; log fullscreen windowed fullscreen windowed;
        key space|0|silent"
    "fullscreen_option_with_wm|-|wm|--fullscreen|at 0,0 1280x1024; toggle 156,134 960x720;
        toggle 0,0 1280x1024; log fullscreen windowed fullscreen; key space|0|silent"
    # the smallest window is no larger than the first: the screen, not 320x240
    "fullscreen_option_on_320x200|320x200x24|-|--fullscreen|at 0,0 320x200; toggle 27,0 266x200;
        toggle 0,0 320x200; key space|0|silent"
    # a manager that has gone but left its check window's id on the root: nobody to ask
    "fullscreen_wm_gone|-|wm --gone|-|at 0,32 1280x960; toggle 0,0 1280x1024; toggle 0,32 1280x960;
        toggle 0,0 1280x1024; toggle 0,32 1280x960; key space|0|silent"
    "fullscreen_option_wm_gone|-|wm --gone|--fullscreen|at 0,0 1280x1024; toggle 0,32 1280x960;
        toggle 0,0 1280x1024; key space|0|silent"
    # a live manager that does not list _NET_WM_STATE_FULLSCREEN: it is never asked
    "fullscreen_wm_without_fullscreen|-|wm --no-fullscreen|-|at 156,134 960x720;
        toggle 0,0 1280x1024; toggle 156,134 960x720; toggle 0,0 1280x1024;
        toggle 156,134 960x720; log; key space|0|silent"
    "fullscreen_option_wm_without_fullscreen|-|wm --no-fullscreen|--fullscreen|at 0,0 1280x1024;
        toggle 156,134 960x720; toggle 0,0 1280x1024; log; key space|0|silent"

    # An X screen that intro cannot draw on: it says why in one line.
    "refused_8_bit_screen|640x480x8|-|-|-|1|err intro: cannot open a window: the display has 256 colours (8 bits a pixel, from a colour map); intro needs true colour"
)

# One step: a step_ function and its arguments.
take_step() {
    local words
    read -r -a words <<<"$1"
    [ "${#words[@]}" -gt 0 ] || return 0
    declare -F "step_${words[0]}" >/dev/null || fail "no such step: ${words[0]}"
    "step_${words[0]}" "${words[@]:1}"
}

# A row of cases (its fields after the name).
run_case() {
    local screen=$1 manager=$2 start=$3 steps=$4 rc=$5 output=$6
    [ "$screen" = - ] && screen=1280x1024x24
    start_xvfb "$screen"
    # shellcheck disable=SC2086
    [ "$manager" = - ] || start_wm ${manager#wm}
    local out=$work/out signal=default options=() word
    for word in $start; do
        case $word in
        stdout=*) out=${word#stdout=} ;;
        sigint=*) signal=${word#sigint=} ;;
        -) ;;
        *) options+=("$word") ;;
        esac
    done
    start_intro "$out" "$signal" "${options[@]}"
    if [ "$steps" != - ]; then
        wait_window
        local step
        IFS=';' read -r -a steps <<<"$steps"
        for step in "${steps[@]}"; do
            take_step "$step"
        done
    fi
    wait_exit
    expect_end "$rc" "$output"
}

# SIGINT while SDL starts up (its X connection held up by a server grab until the signal is in)
# is a Ctrl-Break all the same: the show runs to the starfield and ends with the break. Its own
# shape: the grab comes before intro starts.
sigint_during_start_up() {
    start_xvfb 1280x1024x24
    mkfifo "$work/hold"
    "$probe" grab <"$work/hold" >"$work/grab" 2>&1 &
    grab_pid=$!
    exec 5>"$work/hold"
    wait_for 30 grep -q grabbed "$work/grab" ||
        fail "cannot grab the X server within 30 s: $(cat "$work/grab")"
    start_intro "$work/out" default 5>&-
    # A socket open: SDL is connecting to the display, well past main's first step.
    wait_for 30 connecting || fail "intro opened no socket to the display within 30 s"
    kill -INT "$intro_pid"
    exec 5>&- # the grab ends: SDL's start-up goes on
    wait "$grab_pid"
    grab_pid=""
    wait_exit
    expect_end 255 ^C
}

# intro has a socket open, or has ended (said as a failure).
connecting() {
    running || fail "intro ended before it connected to the display"
    local fd
    for fd in "/proc/$intro_pid/fd/"*; do
        case $(readlink "$fd" 2>/dev/null) in socket:*) return 0 ;; esac
    done
    return 1
}

if [ "$intro" = --list ]; then
    for row in "${cases[@]}"; do
        echo "${row%%|*}"
    done
    echo sigint_during_start_up
    exit 0
fi

work=$(mktemp -d)
trap cleanup EXIT
if [ "$case_name" = sigint_during_start_up ]; then
    sigint_during_start_up
else
    found=""
    for row in "${cases[@]}"; do
        [ "${row%%|*}" = "$case_name" ] || continue
        row=${row//$'\n'/ }
        IFS='|' read -r -a fields <<<"${row#*|}"
        [ "${#fields[@]}" = 6 ] || fail "the row has ${#fields[@]} fields after its name, not 6"
        run_case "${fields[@]}"
        found=yes
    done
    [ -n "$found" ] || { echo "no such case: $case_name" >&2; exit 2; }
fi
echo "ok ($case_name)"
