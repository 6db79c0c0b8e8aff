#!/bin/sh
# Run a DOS program (INTRO.COM) in DOSBox in a window, with this folder's dosbox.conf.
# DOSBox mounts the program's folder as C:, runs it, and closes when it ends.
# DOSBox's banner and reports go to DOSBOX_LOG (default: beside the program); DOSBox exits 0
# even when it cannot start, so its "Exit to error" line is shown and the script exits 1.
set -e
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 path/to/INTRO.COM" >&2
  exit 2
fi
command -v dosbox >/dev/null || { echo "$0: dosbox is not installed (make dos)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
log=${DOSBOX_LOG:-$(dirname "$program")/dosbox.log}
# The shipped conf turns sound off; the dummy driver keeps SDL from probing ALSA for it. Without
# an X display SDL 1.2 would fall back to a text renderer and hang; with x11 it says so.
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-x11} \
  dosbox -conf "$here/dosbox.conf" "$program" -exit >"$log" 2>&1 || true
if grep -q "^Exit to error" "$log"; then
  sed -n 's/^Exit to error: */dosbox: /p' "$log" >&2
  exit 1
fi
