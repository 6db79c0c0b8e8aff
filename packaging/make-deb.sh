#!/bin/sh
# The Debian package: cpack's DEB generator, its report kept in a log and shown only when it
# fails. Its time stamps are SOURCE_DATE_EPOCH's: the commit's time, as for the zip.
# usage: make-deb.sh CPACK CPACK_CONFIG WORK_DIR DEB_NAME OUTPUT SOURCE_DIR
set -eu
cpack=$1 config=$2 work=$3 name=$4 out=$5 src=$6
commit_time=$(git -C "$src" log -1 --format=%ct 2>/dev/null || echo 315532800)
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$commit_time}
export SOURCE_DATE_EPOCH
rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" --config "$config" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
cp "$work/$name" "$out"
