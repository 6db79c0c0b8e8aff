#!/bin/sh
# What the bytes of a DOS program go to, from its linker map: per object file, the code,
# constants (strings, tables) and initialised data that are in the file, and the BSS after it.
# The C++ objects are optimised as one at the link (LTO): each function, table or variable that
# is left counts for the object that defines it (the objects beside the map, read by llvm-nm,
# or by GNU nm through the plugin that clang installs for binutils, which sees only the global
# names: a static table then counts as "merged constants"), and a function inlined into another
# counts for the caller's object.
[ -f "$1" ] || { echo "usage: $0 program.map" >&2; exit 2; }
nm=$(command -v llvm-nm || command -v llvm-nm-14 || command -v nm)
owners=$(mktemp) || exit 1
trap 'rm -f "$owners"' EXIT
for object in "$(dirname "$1")"/*.o; do
  "$nm" --defined-only --format=just-symbols "$object" 2>/dev/null | sed "s|^|$(basename "$object") |"
done > "$owners"
printf "%-28s %6s %6s %6s %6s\n" object code const data bss
awk '
FNR == NR { owner[$2] = $1; next }
function hex(text,    i, n, c) {
    n = 0
    text = tolower(substr(text, 3))
    for (i = 1; i <= length(text); i++) {
        c = index("0123456789abcdef", substr(text, i, 1)) - 1
        n = n * 16 + c
    }
    return n
}
function add(section, size, object,    kind) {
    if (size == 0) return
    if (section ~ /^\.(text|start)/) kind = "code"
    else if (section ~ /^\.rodata/) kind = "const"
    else if (section ~ /^\.data/) kind = "data"
    else if (section ~ /^\.bss/ || section == "COMMON") kind = "bss"
    else return
    if (object ~ /lto-llvm|ld-temp/) {
        symbol = section
        sub(/^\.(text|rodata|data|bss)\./, "", symbol)
        object = (symbol in owner) ? owner[symbol] : "merged constants"
    }
    sub(/.*\//, "", object)
    sub(/\.(cpp|S)\.o$/, "", object)
    bytes[object, kind] += size
    total[kind] += size
    objects[object] = 1
}
/^Linker script and memory map/ { mapped = 1; next }
!mapped { next }
/^\/DISCARD\// { done = 1 }
done { next }
/^\.bss/ { bss = 1 }
/^ \*fill\*/ { if (!bss) total["padding"] += hex($3); next }
/^ \.[a-z]/ && NF == 4 { add($1, hex($3), $4); next }
/^ \.[a-z]/ && NF == 1 { pending = $1; next }
pending != "" && NF == 3 && $1 ~ /^0x/ { add(pending, hex($2), $3) }
{ pending = "" }
END {
    for (o in objects)
        printf "%-28s %6d %6d %6d %6d\n", o, bytes[o, "code"], bytes[o, "const"], bytes[o, "data"], bytes[o, "bss"] | "sort"
    close("sort")
    printf "%-28s %6d %6d %6d %6d\n", "total", total["code"], total["const"], total["data"], total["bss"]
    printf "in the file: %d bytes, %d of them padding\n", total["code"] + total["const"] + total["data"] + total["padding"], total["padding"]
}' "$owners" "$1"
