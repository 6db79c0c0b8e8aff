#!/bin/sh
# Recording speed: the whole show, a key at 6 s of starfield (frame 565), recorded to MP4 at
# 1600x1200, to APNG and to GIF, each alone on one core (every recorder runs on one thread).
# Prints the best of three wall times, how many times faster than the show plays that is, and
# the file's size.
# usage: bench/record.sh BUILD_DIR
set -e
build=${1:-build}
capture="$build/intro-capture"
key=565
runs=3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
one_core=""
command -v taskset >/dev/null && one_core="taskset -c 0"

# The run's length: frames 0..last, 1796/125875 s each.
last=$("$capture" --out "$dir" --frames 0 --key $key | sed -n 's/^last frame: //p')
show=$(awk -v n="$last" 'BEGIN { printf "%.6f", (n + 1) * 1796 / 125875 }')
echo "recording the show to frame $last ($show s of show), best of $runs runs, ${one_core:-all cores}"
printf '%-32s %9s %12s %12s\n' "format" "wall s" "x real time" "bytes"
for format in "--video show.mp4" "--apng show.png" "--gif show.gif"; do
  set -- $format
  best=""
  for run in $(seq $runs); do
    rm -f "$dir/$2"
    start=$(date +%s.%N)
    $one_core "$capture" "$1" "$dir/$2" --key $key >/dev/null
    end=$(date +%s.%N)
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
  done
  speed=$(awk -v s="$show" -v b="$best" 'BEGIN { printf "%.1f", s / b }')
  label="$1"
  [ "$1" = "--video" ] && label="--video (1600x1200)"
  printf '%-32s %9.3f %12s %12s\n' "$label" "$best" "$speed" "$(stat -c %s "$dir/$2")"
done
