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

# Environment | intro's arguments: stderr is intro's own reason
no_displays=(
    "|"
    "|--fullscreen"
    "WAYLAND_DISPLAY=wayland-99|"
    "WAYLAND_DISPLAY=|"
    "DISPLAY=|"
    "SDL_VIDEODRIVER=|"
)
# Environments where SDL gives the reason, after intro's own words
sdl_reasons=(
    "DISPLAY=:65001"
    "SDL_VIDEODRIVER=x11"
    "WAYLAND_DISPLAY=wayland-99 XDG_RUNTIME_DIR=$work"
)

# Without a display intro says so in one line, its own or SDL's reason after its own words,
# and nothing else: no line of a library before it. $1: a row's environment, $2: the line.
no_display_row() {
    local settings=$1 line=$2
    # shellcheck disable=SC2086
    run "$work/out" $settings -- $3
    local what="no display, ${settings:-nothing set} $3"
    # stderr must be its own first line alone
    check "$what" 1 "$(lines none)" "$(lines err "$(head -1 "$work/err")")"
    case $(cat "$work/err") in
    $line) ;;
    *)
        echo "FAIL ($what): stderr says: $(cat "$work/err")" >&2
        failures=$((failures + 1))
        ;;
    esac
}

case_no_display() {
    local row
    for row in "${no_displays[@]}"; do
        no_display_row "${row%%|*}" "$no_display" "${row#*|}"
    done
    for row in "${sdl_reasons[@]}"; do
        no_display_row "$row" "intro: cannot open a window: ?*" ""
    done
}

declare -F "case_$case_name" >/dev/null || { echo "no such case: $case_name" >&2; exit 2; }
"case_$case_name"
[ "$failures" = 0 ] || exit 1
echo "ok ($case_name)"
