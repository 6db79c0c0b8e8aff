#!/bin/sh
# An icon file holding one image, a 256x256 PNG, as Windows reads icons since Vista (it scales
# it down for the smaller sizes).
# Usage: make-icon.sh PNG ICO
set -eu
png=$1 ico=$2
# le32 N: N as four bytes, lowest first (the format is made of the bytes' octal escapes).
# shellcheck disable=SC2059
le32() {
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) \
        $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}
size=$(wc -c <"$png")
{
    printf '\000\000\001\000\001\000'         # reserved, type 1 (icon), one image
    printf '\000\000\000\000\001\000\040\000' # 256 x 256 (as 0 x 0), no palette, 1 plane, 32 bits
    le32 "$size"
    le32 22 # the image's offset: after this header and its one entry
    cat "$png"
} >"$ico.part"
mv "$ico.part" "$ico"
