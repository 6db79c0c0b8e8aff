#!/bin/sh
# The release archive, the same bytes from the same commit: its files in a fixed order, each
# with mode 0644 and the commit's time, stored with no extra fields (zip -X), in DOS's 8.3
# names where DOS reads them and DOS's CR LF line ends in its texts.
# usage: make-zip.sh ZIP SOURCE_DIR INTRO.COM intro.html intro-capture FILE_ID.DIZ README.TXT
set -eu
zip=$1 src=$2 com=$3 html=$4 capture=$5 diz=$6 readme=$7
stage=$zip.stage
rm -rf "$stage" "$zip" "$zip.part"
mkdir -p "$stage"
cp "$com" "$stage/INTRO.COM"
cp "$diz" "$stage/FILE_ID.DIZ"
cp "$readme" "$stage/README.TXT"
cp "$src/platform/dos/dosbox.conf" "$stage/dosbox.conf"
cp "$html" "$stage/intro.html"
# The whole show with six seconds of starfield.
"$capture" --video "$stage/intro.mp4" --key 565 >/dev/null
# The commit's time, or SOURCE_DATE_EPOCH's where a build sets it (a source tarball, say).
commit_time=$(git -C "$src" log -1 --format=%ct 2>/dev/null || echo 315532800)
epoch=${SOURCE_DATE_EPOCH:-$commit_time}
files="INTRO.COM FILE_ID.DIZ README.TXT dosbox.conf intro.html intro.mp4"
(cd "$stage" && chmod 0644 $files && touch -d "@$epoch" $files &&
  TZ=UTC zip -X -D -q -9 "$zip.part" $files)
mv "$zip.part" "$zip"
rm -rf "$stage"
