#!/bin/sh
# Damaged inputs a player could meet, with the real game program on the
# headless video driver: a missing and a truncated data pack (a clear message
# and a non-zero exit), a damaged settings store (moved aside, the game still
# reaches its menu) and a quit request while the game is still loading (a
# prompt, clean exit).
set -eu
game=$1
pack=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0
say() { echo "$*"; }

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
exit $fail
