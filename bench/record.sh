#!/bin/sh
# Recording speed and size: the whole show, a key at 6 s of starfield (frame 565), recorded to
# MP4 at 1600x1200, to APNG and to GIF at 320x200 and at 640x480, each alone on one core
# (every recorder runs on one thread). Prints the best of three wall times, how many times
# faster than the show plays that is, and the file's size; beside the APNG and the GIF, the
# size of ffmpeg's from the same frames (those of our APNG, which is lossless), with the exact
# palette (palettegen finds the show's few colours, paletteuse maps each to itself):
#   APNG: ffmpeg -i show.png -fps_mode passthrough -vf PALETTE -plays 0 -f apng
#         (every frame ours has; ffmpeg writes each delay as the average frame's, so only its
#         size is a reference)
#   GIF:  ffmpeg -i show.png -vf fps=50:round=up,PALETTE -f gif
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
palette="split[a][b];[a]palettegen=max_colors=256:stats_mode=full[p];[b][p]paletteuse=dither=none"

# The run's length: frames 0..last, 1796/125875 s each.
last=$("$capture" --out "$dir" --frames 0 --key $key | sed -n 's/^last frame: //p')
show=$(awk -v n="$last" 'BEGIN { printf "%.6f", (n + 1) * 1796 / 125875 }')

# ffmpeg's file of the same frames as the APNG $1, for the output $2; its size, or "-".
ffmpeg_size() {
  command -v ffmpeg >/dev/null || { echo "-"; return; }
  case "$2" in
    *.png) ffmpeg -v error -y -i "$1" -fps_mode passthrough -vf "$palette" -plays 0 \
             -f apng "$dir/ffmpeg.png" && stat -c %s "$dir/ffmpeg.png" ;;
    *.gif) ffmpeg -v error -y -i "$1" -vf "fps=50:round=up,$palette" -f gif "$dir/ffmpeg.gif" \
             && stat -c %s "$dir/ffmpeg.gif" ;;
    *) echo "-" ;;
  esac
}

echo "recording the show to frame $last ($show s of show), best of $runs runs," \
  "${one_core:-all cores}"
printf '%-32s %9s %12s %12s %13s\n' "format" "wall s" "x real time" "bytes" "ffmpeg bytes"
for format in "--video show.mp4" "--apng show.png" "--gif show.gif" \
              "--apng show.png --apng-size 640x480" "--gif show.gif --gif-size 640x480"; do
  set -- $format
  best=""
  for run in $(seq $runs); do
    rm -f "$dir/$2"
    start=$(date +%s.%N)
    $one_core "$capture" "$1" "$dir/$2" $3 $4 --key $key >/dev/null
    end=$(date +%s.%N)
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then
      best=$took
    fi
  done
  speed=$(awk -v s="$show" -v b="$best" 'BEGIN { printf "%.1f", s / b }')
  size=${4:-320x200}
  label="$1 ($size)"
  [ "$1" = "--video" ] && label="--video (1600x1200)"
  # The frames for ffmpeg: our APNG at this size.
  [ "$1" = "--apng" ] && cp "$dir/$2" "$dir/frames-$size.png"
  reference="-"
  [ "$1" != "--video" ] && reference=$(ffmpeg_size "$dir/frames-$size.png" "$2")
  printf '%-32s %9.3f %12s %12s %13s\n' "$label" "$best" "$speed" "$(stat -c %s "$dir/$2")" \
    "$reference"
done
