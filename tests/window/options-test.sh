#!/bin/bash
# intro's command line and its start without a display, as tables: arguments (and environment)
# against exit code, stdout and stderr. No display is ever named, so a row that wrongly went on
# to open a window would show it on stderr.
# Usage: options-test.sh INTRO VERSION CASE   (VERSION: the build's, CASE: options or no_display)
set -u

intro=$1
version=$2
case_name=$3
work=$(mktemp -d)
trap 'rm -f -r "$work"' EXIT
failures=0

synopsis='usage: intro [--fullscreen]
       intro --help | --version'
no_display="intro: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY names one)"

# Run intro with no display named; $1: where stdout goes, $2...: env's arguments (settings, then
# intro's own arguments after "--").
run() {
    local out=$1
    shift
    local settings=()
    while [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
        "${settings[@]}" timeout 20 "$intro" "$@" >"$out" 2>"$work/err" </dev/null
    echo $? >"$work/rc"
}

# One row: a description, the exit code, stdout (a file of it), stderr (a file of it).
check() {
    local what=$1 rc=$2 out=$3 err=$4 got
    got=$(cat "$work/rc")
    if [ "$got" != "$rc" ]; then
        echo "FAIL ($what): exit code $got, expected $rc" >&2
        failures=$((failures + 1))
    fi
    if ! cmp -s "$work/out" "$out"; then
        echo "FAIL ($what): stdout differs:" >&2
        diff "$out" "$work/out" | head -8 >&2
        failures=$((failures + 1))
    fi
    if ! cmp -s "$work/err" "$err"; then
        echo "FAIL ($what): stderr differs:" >&2
        diff "$err" "$work/err" | head -8 >&2
        failures=$((failures + 1))
    fi
}

# The file of these lines, each ended by a newline; none: an empty file.
lines() {
    local file=$work/expected.$1
    shift
    : >"$file"
    [ "$#" -gt 0 ] && printf '%s\n' "$@" >"$file"
    echo "$file"
}

# The help: the synopsis first, then every option with its line, written as a person reads it.
check_help() {
    local what=$1
    if [ "$(head -2 "$work/out")" != "$synopsis" ]; then
        echo "FAIL ($what): the help does not begin with the synopsis" >&2
        failures=$((failures + 1))
    fi
    local option
    for option in '  --fullscreen  start in fullscreen' '  -h, --help    print this help' \
        '  --version     print the version'; do
        grep -q -F -e "$option" "$work/out" || {
            echo "FAIL ($what): the help has no line '$option'" >&2
            failures=$((failures + 1))
        }
    done
}

# Arguments | exit code | what stderr's first line says (then the synopsis)
refusals=(
    "--bogus|unknown option '--bogus'"
    "-x|unknown option '-x'"
    "-|unknown option '-'"
    "--fullscreen=yes|unknown option '--fullscreen=yes'"
    "--FULLSCREEN|unknown option '--FULLSCREEN'"
    "--help=1|unknown option '--help=1'"
    "play|unexpected argument 'play'"
    "|unexpected argument ''"
    $'--a\e[31m|unknown option \'--a\\x1b[31m\''
    $'caf\xc3\xa9\n|unexpected argument \'caf\\u{e9}\\x0a\''
    $'\xc3\xa9|unexpected argument \'\\u{e9}\''
    $'--\\x41|unknown option \'--\\\\x41\''
)

case_options() {
    local help=$work/help row args message
    run "$help" -- --help
    cp "$help" "$work/out"
    check "--help" 0 "$help" "$(lines none)"
    check_help "--help"
    run "$work/out" -- -h
    check "-h" 0 "$help" "$(lines none)"
    run "$work/out" -- --fullscreen --help
    check "--fullscreen --help" 0 "$help" "$(lines none)"
    run "$work/out" -- --version
    check "--version" 0 "$(lines version "intro $version")" "$(lines none)"
    run "$work/out" -- --version --bogus
    check "--version --bogus" 0 "$(lines version "intro $version")" "$(lines none)"
    for row in "${refusals[@]}"; do
        args=${row%%|*}
        message=${row#*|}
        run "$work/out" -- "$args"
        check "$(printf %q "$args")" 2 "$(lines none)" \
            "$(lines refusal "intro: $message (see --help)" "$synopsis")"
    done
    run "$work/out" -- --fullscreen --bogus
    check "--fullscreen --bogus" 2 "$(lines none)" \
        "$(lines refusal "intro: unknown option '--bogus' (see --help)" "$synopsis")"
    run "$work/out" -- --bogus --help
    check "--bogus --help" 2 "$(lines none)" \
        "$(lines refusal "intro: unknown option '--bogus' (see --help)" "$synopsis")"
    run /dev/full -- --version
    : >"$work/out"
    check "--version >/dev/full" 1 "$(lines none)" \
        "$(lines refusal "intro: cannot write the version: No space left on device")"
    run /dev/full -- --help
    : >"$work/out"
    check "--help >/dev/full" 1 "$(lines none)" \
        "$(lines refusal "intro: cannot write the help: No space left on device")"
}

# Where there is no display to reach, intro says why in one line of its own words (a display
# named is shown safely escaped) and exits with code 1. Environment | intro's arguments | the line
cannot="intro: cannot open a window:"
no_displays=(
    "||$no_display"
    "|--fullscreen|$no_display"
    "WAYLAND_DISPLAY=wayland-99||$no_display" # no XDG_RUNTIME_DIR to find it in
    "WAYLAND_DISPLAY=||$no_display"
    "DISPLAY=||$no_display"
    "SDL_VIDEODRIVER=||$no_display"
    "DISPLAY=:65001||$cannot cannot connect to the X server at DISPLAY=:65001"
    $'DISPLAY=\e[31m:65001\\||'"$cannot cannot connect to the X server at DISPLAY=\\x1b[31m:65001\\\\"
    "SDL_VIDEODRIVER=x11||$cannot cannot connect to an X server (DISPLAY is not set)"
    "WAYLAND_DISPLAY=wayland-99 XDG_RUNTIME_DIR=$work||$cannot cannot connect to the Wayland compositor at WAYLAND_DISPLAY=wayland-99"
    # SDL's order: x11 first
    "DISPLAY=:65001 WAYLAND_DISPLAY=wayland-99 XDG_RUNTIME_DIR=$work||$cannot cannot connect to the X server at DISPLAY=:65001; cannot connect to the Wayland compositor at WAYLAND_DISPLAY=wayland-99"
    "SDL_VIDEODRIVER=bogus||$cannot SDL has no video driver 'bogus' (SDL_VIDEODRIVER)"
)

case_no_display() {
    local row settings args line
    for row in "${no_displays[@]}"; do
        settings=${row%%|*}
        args=${row#*|}
        line=${args#*|}
        args=${args%%|*}
        # shellcheck disable=SC2086
        run "$work/out" $settings -- $args
        check "no display, $(printf %q "${settings:-nothing set}") $args" 1 "$(lines none)" \
            "$(lines err "$line")"
    done
}

declare -F "case_$case_name" >/dev/null || { echo "no such case: $case_name" >&2; exit 2; }
"case_$case_name"
[ "$failures" = 0 ] || exit 1
echo "ok ($case_name)"
