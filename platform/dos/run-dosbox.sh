#!/bin/sh
# Run a DOS program (INTRO.COM) in DOSBox in a window, with this folder's dosbox.conf.
# DOSBox mounts the program's folder as C:, runs it, and closes when it ends.
set -e
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 path/to/INTRO.COM" >&2
  exit 2
fi
command -v dosbox >/dev/null || { echo "$0: dosbox is not installed (make deps)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
exec dosbox -conf "$here/dosbox.conf" "$program" -exit
