#!/bin/bash
# INTROWIN.EXE as a file, without running it: a 64-bit Windows GUI program that needs no DLL
# beyond Windows' own, built without a time stamp, whose resources carry its version and its
# icon, which is packaging/intro.png (the title screen) as stored.
# Usage: program-test.sh INTROWIN.EXE OBJDUMP WINDRES OBJCOPY VERSION ICON.PNG
set -u
program=$1 objdump=$2 windres=$3 objcopy=$4 version=$5 icon=$6
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

headers=$("$objdump" -p "$program") || { echo "FAIL: objdump cannot read $program" >&2; exit 1; }
grep -q '^architecture: i386:x86-64' <<<"$("$objdump" -f "$program")" || fail "not x86-64"
grep -q $'^Subsystem\t\t00000002\t(Windows GUI)' <<<"$headers" || fail "not a GUI program"
grep -q $'^Time/Date\t\tThu Jan  1 00:00:00 1970' <<<"$headers" || fail "a link time stamp"
dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | sort | tr '\n' ' ')
[ "$dlls" = "GDI32.dll KERNEL32.dll USER32.dll WINMM.dll msvcrt.dll " ] ||
    fail "it needs these DLLs: $dlls"

resources=$("$windres" -i "$program" -O rc) || fail "windres cannot read its resources"
for value in "\"FileVersion\", \"$version\"" "\"ProductVersion\", \"$version\"" \
    '"OriginalFilename", "INTROWIN.EXE"' '"FileDescription", "Zambrelloquintex Intro"'; do
    grep -q -F "VALUE $value" <<<"$resources" || fail "no version value $value"
done
IFS=. read -r major minor patch <<<"$version"
grep -q "^ *FILEVERSION $major, *$minor, *$patch, *0" <<<"$resources" || fail "no FILEVERSION"

# The icon's image is the PNG, byte for byte, inside the resource section.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$objcopy" -O binary --only-section=.rsrc "$program" "$work/rsrc"
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
[[ "$(hex "$work/rsrc")" == *"$(hex "$icon")"* ]] || fail "the icon is not $icon"

[ "$failures" = 0 ] || exit 1
echo "ok ($(wc -c <"$program") bytes)"
