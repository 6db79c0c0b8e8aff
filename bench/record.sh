#!/bin/sh
# Recording speed: the whole show, a key at 6 s of starfield (frame 565), recorded to MP4 at
# 1600x1200, to APNG and to GIF, each alone on one core, then the MP4 again on every core (x264's
# threads). Prints the best of three wall times, how many times faster than the show plays that
# is, and the file's size.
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
show=$(echo "scale=6; ($last + 1) * 1796 / 125875" | bc)
echo "recording the show to frame $last ($show s of show), best of $runs runs, ${one_core:-all cores}"
printf '%-32s %9s %12s %12s\n' "format" "wall s" "x real time" "bytes"
for format in "--video show.mp4 1" "--apng show.png 1" "--gif show.gif 1" "--video show.mp4 all"; do
  set -- $format
  cores=$one_core
  [ "$3" = all ] && cores=""
  best=""
  for run in $(seq $runs); do
    rm -f "$dir/$2"
    start=$(date +%s.%N)
    $cores "$capture" "$1" "$dir/$2" --key $key >/dev/null
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc)" -eq 1 ]; then best=$took; fi
  done
  speed=$(echo "scale=1; $show / $best" | bc)
  label="$1"
  [ "$1" = "--video" ] && label="--video (1600x1200)"
  [ "$3" = all ] && label="$label, $(nproc) cores"
  printf '%-32s %9.3f %12s %12s\n' "$label" "$best" "$speed" "$(stat -c %s "$dir/$2")"
done
