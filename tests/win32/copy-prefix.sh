#!/bin/sh
# A wine prefix of its own for one run, made from the master prefix (make-prefix.sh's): wine's
# files hard-linked where the copy is on the master's file system (else copied), its registry
# copied, since wine rewrites it. Each copy has its own wineserver and remembers its own display.
# Usage: copy-prefix.sh MASTER COPY   (COPY must not exist yet)
set -eu
master=$1 copy=$2
cp -al "$master" "$copy" 2>/dev/null || { rm -rf "$copy"; cp -a "$master" "$copy"; }
for f in system.reg user.reg userdef.reg .update-timestamp; do
    cp --remove-destination "$master/$f" "$copy/$f"
done
