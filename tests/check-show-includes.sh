#!/bin/sh
# Fails when a file of the show includes anything but <stdint.h>, its own headers or the seam.
cd "$1" || exit 2
bad=$(grep -n '#include' driver/* display/* text/* effects/* |
  grep -v -E '#include (<stdint\.h>|"[a-z_]+\.h"|"\.\./(driver|display|text|effects)/[a-z_]+\.h"|"\.\./pc/pc\.h")$')
[ -z "$bad" ] && exit 0
echo "the show includes more than <stdint.h> and its own headers:"
echo "$bad"
exit 1
