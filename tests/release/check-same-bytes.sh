#!/bin/sh
# The release made a second time from the same commit is the same bytes: the archive and the
# package are made anew (their members staged, stamped and packed again) and compared with the
# first ones.
# usage: check-same-bytes.sh CMAKE BUILD ZIP DEB
set -eu
cmake=$1 build=$2 zip=$3 deb=$4
first=$(mktemp -d)
trap 'rm -rf "$first"' EXIT
cp "$zip" "$deb" "$first/"
# The copies that the second one stages and packs are a second later than the first one's.
sleep 1
"$cmake" --build "$build" --target release -- --quiet
for made in "$zip" "$deb"; do
  cmp "$first/$(basename "$made")" "$made" ||
    { echo "FAIL: $(basename "$made") is not the same bytes when made again" >&2; exit 1; }
done
echo "the same bytes: $(sha256sum "$zip" "$deb" | sed 's|  .*/| |' | tr '\n' ' ')"
