#!/bin/bash
# INTROWIN.EXE's command line under wine, with no display: intro's rules under its own name,
# its lines ended as Windows ends them (CR LF), as a table of arguments against exit code,
# stdout and stderr.
# Usage: options-test.sh INTROWIN.EXE VERSION PREFIX   (PREFIX: make-prefix.sh's, copied here)
set -u

program=$1
version=$2
master_prefix=$3
# Beside the master prefix, whose files it links: hard links stay on one file system.
work=$(mktemp -d "$(dirname "$master_prefix")/options.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all
trap 'wineserver -w 2>/dev/null; rm -rf "$work"' EXIT
"$(dirname "$0")/copy-prefix.sh" "$master_prefix" "$work/prefix"
failures=0

synopsis=$'usage: introwin [--fullscreen]\r\n       introwin --help | --version\r\n'

# Arguments | exit code | stdout | stderr, the texts as: "-" nothing, "version" the version
# line, anything else the refusal that it says, then the synopsis.
rows=(
    "--version|0|version|-"
    "--version --bogus|0|version|-"
    "--bogus|2|-|unknown option '--bogus'"
    "-x|2|-|unknown option '-x'"
    "play|2|-|unexpected argument 'play'"
    "--fullscreen --bogus|2|-|unknown option '--bogus'"
    "--bogus --help|2|-|unknown option '--bogus'"
)

# The bytes a row's text stands for.
text() {
    case $1 in
    -) ;;
    version) printf 'introwin %s\r\n' "$version" ;;
    *) printf 'introwin: %s (see --help)\r\n%s' "$1" "$synopsis" ;;
    esac
}

check() {
    local what=$1 want_rc=$2 rc=$3
    [ "$rc" = "$want_rc" ] || { echo "FAIL ($what): exit code $rc, expected $want_rc" >&2;
        failures=$((failures + 1)); }
    local f
    for f in out err; do
        cmp -s "$work/$f" "$work/want.$f" || {
            echo "FAIL ($what): std$f differs:" >&2
            diff <(od -c "$work/want.$f") <(od -c "$work/$f") | head -6 >&2
            failures=$((failures + 1))
        }
    done
}

for row in "${rows[@]}"; do
    IFS='|' read -r args rc out err <<<"$row"
    text "$out" >"$work/want.out"
    text "$err" >"$work/want.err"
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 wine "$program" $args >"$work/out" 2>"$work/err"
    check "$args" "$rc" $?
done

# The help: the synopsis first, then every option with its line; -h is the same.
for args in --help -h "--fullscreen --help"; do
    # shellcheck disable=SC2086
    env -u DISPLAY timeout 30 wine "$program" $args >"$work/out" 2>"$work/err"
    rc=$?
    [ "$args" = --help ] && cp "$work/out" "$work/help"
    cp "$work/help" "$work/want.out"
    : >"$work/want.err"
    check "$args" 0 $rc
done
cmp -s <(head -c ${#synopsis} "$work/help") <(printf %s "$synopsis") ||
    { echo "FAIL (--help): it does not begin with the synopsis" >&2; failures=$((failures + 1)); }
for line in '  --fullscreen  start in fullscreen' '  -h, --help    print this help' \
    '  --version     print the version'; do
    grep -q -F -e "$line" "$work/help" ||
        { echo "FAIL (--help): no line '$line'" >&2; failures=$((failures + 1)); }
done
[ "$(tr -d '\r' <"$work/help" | wc -l)" = "$(grep -c $'\r$' "$work/help")" ] ||
    { echo "FAIL (--help): a line not ended by CR LF" >&2; failures=$((failures + 1)); }

[ "$failures" = 0 ] || exit 1
echo "ok (options)"
