#!/bin/sh
# The size report of a DOS program accounts for every byte of it: its "in the file" figure is
# the program's size. Arguments: size-report.sh, the linker map, the program.
reported=$("$1" "$2" | sed -n 's/^in the file: \([0-9]*\) bytes.*/\1/p')
actual=$(wc -c < "$3")
if [ "$reported" != "$actual" ]; then
  echo "the report counts ${reported:-no} bytes, $3 has $actual"
  exit 1
fi
