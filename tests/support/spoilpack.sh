# spoil PACKTOOL PACK ITEM: changes one byte in the middle of the pack's item
# ITEM, in place. Sourced by the tests that meet damaged packs.
spoil() {
    # (the name goes through the environment: awk -v and echo would read its "\b")
    line=$("$1" list "$2" | ITEM=$3 awk -F '\t' '$1 == ENVIRON["ITEM"]')
    [ -n "$line" ] || { printf 'no item %s in %s\n' "$3" "$2"; return 1; }
    off=$(( $(printf '%s\n' "$line" | cut -f2) + $(printf '%s\n' "$line" | cut -f3) / 2 ))
    old=$(od -An -tu1 -j "$off" -N1 "$2" | tr -d ' ')
    printf "\\$(printf %o $(( (old + 1) % 256 )))" | dd of="$2" bs=1 seek="$off" conv=notrunc 2>/dev/null
}
