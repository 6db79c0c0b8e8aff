#!/bin/sh
# INTRO.COM's figures: its size by object (from the linker map), the instructions that the
# show's hot work takes on DOSBox's 386 (COUNT.COM, which counts them one by one with the trap
# flag: per title glyph, per star step, per interference pixel), and the phases' times in
# DOSBox at dosbox.conf's cycles (SHOWTIME.COM). Usage: bench/dos-figures.sh BUILD
# Runs DOSBox twice under a private Xvfb (tests/support/start-xvfb.sh), a few seconds each.
set -e
build=${1:?usage: $0 BUILD}
here=$(cd "$(dirname "$0")/.." && pwd)
objects=$build/platform/dos/intro_com.objects
for file in "$build/INTRO.COM" "$objects/intro_com.map" "$build/tests/dos/COUNT.COM" \
    "$build/tests/dos/SHOWTIME.COM"; do
  [ -f "$file" ] || { echo "$0: $file is missing: build $build first" >&2; exit 1; }
done
command -v dosbox >/dev/null || { echo "$0: dosbox is not installed" >&2; exit 1; }

echo "INTRO.COM: $(wc -c < "$build/INTRO.COM") bytes, by object:"
"$here/platform/dos/size-report.sh" "$objects/intro_com.map"

scratch=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# run_dos PROGRAM CYCLES: PROGRAM.COM in DOSBox with dosbox.conf and these cycles; prints the
# .TXT file it writes.
run_dos() {
  rm -rf "$scratch/c" && mkdir -p "$scratch/c"
  cp "$build/tests/dos/$1.COM" "$scratch/c/"
  printf '@echo off\r\n%s.COM\r\nexit\r\n' "$1" > "$scratch/c/RUN.BAT"
  printf '[sdl]\noutput=surface\n[cpu]\ncycles=%s\n[autoexec]\nmount c "%s"\nc:\nRUN.BAT\n' \
    "$2" "$scratch/c" > "$scratch/run.conf"
  DISPLAY=$display SDL_AUDIODRIVER=dummy HOME=$scratch timeout 120 \
    dosbox -conf "$here/platform/dos/dosbox.conf" -conf "$scratch/run.conf" \
    > "$scratch/dosbox.log" 2>&1 || true
  cat "$scratch/c/$1.TXT" 2>/dev/null || { echo "$0: $1.COM wrote nothing" >&2; exit 1; }
}

set -- $("$here/tests/support/start-xvfb.sh" 800x600x24)
display=$1 xvfb=$2

# The seven title lines hold 221 characters; the pattern's twelve paintings 232,800 pixels.
echo
echo "Instructions on DOSBox's 386 (COUNT.COM):"
run_dos COUNT max | awk '
$1 == "title" { printf "  title: %d, %.0f a glyph of 221\n", $2, $2 / 221 }
$1 == "step" { printf "  star step: %d the first after the closing lines, %d the largest of 20\n", $2, $3 }
$1 == "interference" { printf "  interference: %d, %.2f a pixel of 232,800\n", $2, $2 / 232800 }'

cycles=$(sed -n 's/^cycles=fixed //p' "$here/platform/dos/dosbox.conf")
echo
echo "Phases in DOSBox at dosbox.conf's $cycles cycles (SHOWTIME.COM), in ms and frames of 70.086 Hz:"
run_dos SHOWTIME "fixed $cycles" | awk '
$1 == "retraces" { printf "  retrace: %.3f Hz\n", $2 / ($3 / 1193182); next }
{ ms = $2 * 1000 / 1193182; printf "  %-13s %9.1f ms %7.2f frames\n", $1, ms, ms * 0.070086 }'
