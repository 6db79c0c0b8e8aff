#!/bin/sh
# Every variable of the show lies in its show_state section, which a program load zeroes: none
# in another writable section (a variable with a start value), none left common.
# Usage: check-show-state.sh OBJECT...   (the show's objects, as the build links them)
set -eu
[ $# -gt 0 ] || { echo "usage: check-show-state.sh OBJECT..." >&2; exit 2; }
bad=0
for object in "$@"; do
    readelf -SW "$object" >/dev/null
    { readelf -SW "$object"; echo "--symbols--"; readelf -sW "$object"; } | awk '
/^--symbols--$/ { symbols = 1; next }
!symbols && /^ *\[ *[0-9]+\]/ {
    line = $0
    sub(/^ *\[ */, "", line)
    split(line, f, /[] ]+/)
    number = f[1]; name = f[2]
    # The flags stand after the entry size: the eighth field of the line without its number.
    n = split(line, g, / +/)
    flags = g[8]
    writable[number] = (flags ~ /W/) && (name !~ /^\.data\.rel\.ro/)
    section[number] = name
    next
}
symbols && $4 == "OBJECT" {
    if ($7 == "COM") { print "common, not in show_state: " $8; bad = 1; next }
    if ($7 !~ /^[0-9]+$/) next
    if (writable[$7] && section[$7] != "show_state") {
        print "in " section[$7] ", not in show_state: " $8
        bad = 1
    }
}
END { exit bad }' || bad=1
done
exit $bad
