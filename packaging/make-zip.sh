#!/bin/sh
# The release archive, the same bytes from the same commit: its members in the order given, each
# with mode 0644 and the commit's time, stored with no extra fields (zip -X).
# usage: make-zip.sh ZIP SOURCE_DIR NAME=FILE...   (NAME: the member's name, FILE: what it is)
set -eu
zip=$1 src=$2
shift 2
stage=$zip.stage
rm -rf "$stage" "$zip" "$zip.part"
mkdir -p "$stage"
names=""
for member in "$@"; do
  name=${member%%=*}
  cp "${member#*=}" "$stage/$name"
  names="$names $name"
done
# The commit's time, or SOURCE_DATE_EPOCH's where a build sets it (a source tarball, say).
commit_time=$(git -C "$src" log -1 --format=%ct 2>/dev/null || echo 315532800)
epoch=${SOURCE_DATE_EPOCH:-$commit_time}
# shellcheck disable=SC2086 # the names hold no blanks: they are the archive's member names
(cd "$stage" && chmod 0644 $names && touch -d "@$epoch" $names &&
  TZ=UTC zip -X -D -q -9 "$zip.part" $names)
mv "$zip.part" "$zip"
rm -rf "$stage"
