#!/bin/sh
# Damaged inputs a player could meet, with the real game program on the
# headless video driver: a missing and a truncated data pack (a clear message
# and a non-zero exit), a damaged settings store (moved aside, the game still
# reaches its menu), a quit request while the game is still loading (a
# prompt, clean exit), and single damaged bytes in the pack: in a level file
# or the resource list (a message naming the item, a non-zero exit) and in a
# picture (named on stderr, the game plays on).
set -eu
game=$1
pack=$2
out=$3
packtool=$4
picture=buttonTrophies   # shown on the menu
rm -rf "$out"
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0
say() { printf '%s\n' "$*"; }

# Runs the game copied into $1 (so it looks for its pack beside itself) with a
# 20 s limit; the exit status lands in $1/rc.
run_copy() {
    cp "$game" "$1/brisklane"
    rc=0
    XDG_DATA_HOME="$1/data" timeout 20 "$1/brisklane" > "$1/log" 2>&1 || rc=$?
    echo "$rc" > "$1/rc"
}

# 1. No pack at all.
mkdir -p "$out/missing"
run_copy "$out/missing"
rc=$(cat "$out/missing/rc")
if [ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] && grep -q "Error Opening" "$out/missing/log"; then
    say "missing pack: exit $rc, $(head -n 1 "$out/missing/log")"
else
    say "missing pack: exit $rc, log:"; cat "$out/missing/log"; fail=1
fi

# 2. A pack cut off in the middle.
mkdir -p "$out/truncated"
size=$(wc -c < "$pack")
head -c $((size / 2)) "$pack" > "$out/truncated/Brisklane.bin"
run_copy "$out/truncated"
rc=$(cat "$out/truncated/rc")
if [ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] && [ -s "$out/truncated/log" ]; then
    say "truncated pack: exit $rc, $(head -n 1 "$out/truncated/log")"
else
    say "truncated pack: exit $rc (a crash is 134/139, a hang 124), log:"; cat "$out/truncated/log"; fail=1
fi

# 3. A damaged settings store: moved aside, the game reaches its menu.
mkdir -p "$out/settings/data/brisklane"
cp "$pack" "$out/settings/Brisklane.bin"
cp "$game" "$out/settings/brisklane"
db="$out/settings/data/brisklane/settings.sqlite3"
head -c 3000 /dev/urandom > "$db"
XDG_DATA_HOME="$out/settings/data" BRISKLANE_STATE_FILE="$out/settings/state" \
    "$out/settings/brisklane" > "$out/settings/log" 2>&1 &
pid=$!
i=0
while ! grep -q "^state 4 " "$out/settings/state" 2>/dev/null; do
    i=$((i + 1)); [ $i -le 300 ] || break; sleep 0.1
done
kill -TERM $pid 2>/dev/null || true
rc=0; wait $pid || rc=$?
if grep -q "^state 4 " "$out/settings/state" 2>/dev/null && [ "$rc" -eq 0 ] &&
   ls "$out/settings/data/brisklane/" | grep -q "damaged"; then
    say "damaged settings: moved aside ($(ls "$out/settings/data/brisklane/" | grep damaged | head -n 1)), menu reached, exit 0"
else
    say "damaged settings: exit $rc; files: $(ls "$out/settings/data/brisklane/")"; cat "$out/settings/log"; fail=1
fi

# 4. Quit while loading: the loader stops and the game ends promptly.
mkdir -p "$out/early"
cp "$pack" "$out/early/Brisklane.bin"
cp "$game" "$out/early/brisklane"
XDG_DATA_HOME="$out/early/data" "$out/early/brisklane" > "$out/early/log" 2>&1 &
pid=$!
sleep 0.3
start=$(date +%s)
kill -TERM $pid
rc=0; wait $pid || rc=$?
secs=$(( $(date +%s) - start ))
if [ "$rc" -eq 0 ] && [ "$secs" -le 8 ]; then
    say "quit while loading: exit 0 after $secs s"
else
    say "quit while loading: exit $rc after $secs s"; cat "$out/early/log"; fail=1
fi

# 5. One changed byte in an item: a level file, the resource list.
. "$(dirname "$0")/../support/spoilpack.sh"
for item in 'boards\board7.txt' 'datfile'; do
    case=$(printf '%s' "$item" | tr -c 'a-z0-9' '-')
    mkdir -p "$out/$case"
    cp "$pack" "$out/$case/Brisklane.bin"
    spoil "$packtool" "$out/$case/Brisklane.bin" "$item"
    run_copy "$out/$case"
    rc=$(cat "$out/$case/rc")
    if [ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] && grep -qF "\"$item\" is missing or damaged" "$out/$case/log"; then
        say "damaged $item: exit $rc, $(grep -F "\"$item\" is missing" "$out/$case/log" | head -n 1)"
    else
        say "damaged $item: exit $rc (a crash is 134/139, a hang 124), log:"; cat "$out/$case/log"; fail=1
    fi
done

# 6. A damaged picture is left out, named on stderr; the menu still comes.
mkdir -p "$out/picture"
cp "$pack" "$out/picture/Brisklane.bin"
spoil "$packtool" "$out/picture/Brisklane.bin" "$picture"
cp "$game" "$out/picture/brisklane"
XDG_DATA_HOME="$out/picture/data" BRISKLANE_STATE_FILE="$out/picture/state" \
    "$out/picture/brisklane" > "$out/picture/log" 2>&1 &
pid=$!
i=0
while ! grep -q "^state 4 " "$out/picture/state" 2>/dev/null; do
    i=$((i + 1)); [ $i -le 300 ] || break; sleep 0.1
done
kill -TERM $pid 2>/dev/null || true
rc=0; wait $pid || rc=$?
if grep -q "^state 4 " "$out/picture/state" 2>/dev/null && [ "$rc" -eq 0 ] &&
   grep -qF "item \"$picture\" is damaged" "$out/picture/log"; then
    say "damaged picture: menu reached, exit 0, $(grep -F "$picture" "$out/picture/log" | head -n 1)"
else
    say "damaged picture: exit $rc, log:"; cat "$out/picture/log"; fail=1
fi
exit $fail
