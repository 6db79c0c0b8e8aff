#!/bin/sh
# The wine prefix that the Windows program's tests copy (hard links, cheap) for each case: made
# once, quietly, and kept while the same wine made it. Its X11 driver runs unmanaged: without a
# window manager, wine otherwise waits 2 s for one at each window's end.
# Usage: make-prefix.sh DIR
set -eu
dir=$1
stamp=$dir/.made-by
made_by=$(wine --version 2>/dev/null)
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$made_by" ] && exit 0
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" WINEPREFIX="$dir.part"
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$dir" "$dir.part"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { wineboot -i && wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
    wineserver -w; } >"$log" 2>&1; then
    echo "make-prefix: wine could not make its prefix:" >&2
    tail -n 15 "$log" >&2
    exit 1
fi
mv "$dir.part" "$dir"
echo "$made_by" >"$stamp"
echo "made $dir ($made_by)"
