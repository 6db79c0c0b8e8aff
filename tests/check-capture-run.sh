#!/bin/sh
# Runs intro-capture with OPTIONS and --out a fresh folder, "frames" in its working folder (so
# that a recording named frames/NAME lands there too). Fails unless it exits 0, prints exactly
# "exit code: CODE" and "last frame: LAST", writes exactly FILES (space-separated) and each
# begins as its kind does (.png: the PNG signature, .gif: GIF89a, .mp4: an ftyp box).
# Usage: check-capture-run.sh INTRO_CAPTURE CODE LAST FILES OPTIONS...
usage="usage: check-capture-run.sh INTRO_CAPTURE CODE LAST FILES OPTIONS..."
[ $# -ge 4 ] || { echo "$usage" >&2; exit 2; }
capture=$1 code=$2 last=$3 files=$4
shift 4
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
mkdir "$work/frames"
cd "$work" || exit 2

"$capture" --out "$work/frames" "$@" >"$work/printed"
status=$?
printf 'exit code: %s\nlast frame: %s\n' "$code" "$last" >"$work/expected"
written=$(ls -A "$work/frames" | tr '\n' ' ' | sed 's/ $//')
failed=0
[ "$status" -eq 0 ] || { echo "exit status $status, expected 0"; failed=1; }
cmp -s "$work/printed" "$work/expected" ||
    { echo "printed:"; cat "$work/printed"; echo "expected:"; cat "$work/expected"; failed=1; }
[ "$written" = "$files" ] || { echo "wrote '$written', expected '$files'"; failed=1; }
for name in $written; do
    file="$work/frames/$name"
    case $name in
        *.png) magic=$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n') want=89504e470d0a1a0a ;;
        *.gif) magic=$(head -c 6 "$file") want=GIF89a ;;
        *.mp4) magic=$(head -c 8 "$file" | tail -c 4) want=ftyp ;;
        *) magic=? want='a known kind' ;;
    esac
    [ "$magic" = "$want" ] || { echo "$name begins '$magic', expected '$want'"; failed=1; }
done
exit $failed
