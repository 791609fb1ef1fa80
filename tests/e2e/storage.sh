#!/bin/sh
# The real game on a virtual display against storage faults: a read-only save
# file, a full disk (both on small tmpfs mounts, which need root: skipped with
# a message otherwise), a damaged file, no folder for saves, two copies of the
# game, a killed copy, and no display at all; and a damaged data pack. Each
# notice or message the player gets is screenshot into the output folder. Run
# under xvfb-run.
set -eu
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
packtool=$3
mkdir -p "$2"
out=$(cd "$2" && pwd)
drive=$(cd "$(dirname "$0")/../../scripts" && pwd)/statedrive.sh
# Mounts left by an interrupted run go first.
for m in $(awk -v o="$out/" 'index($2, o) == 1 { print $2 }' /proc/mounts); do umount "$m" 2>/dev/null || true; done
rm -rf "$out"
mkdir -p "$out"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy HOME="$out/home"  # never the real home
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
failed=0
mounts=
log() { echo "$*"; }
fail() {
    log "FAILED: $*"
    # What the game said and showed last, to tell a slow start from a hung or ended one.
    [ -f "$out/game.log" ] && { echo "--- game.log:"; tail -n 40 "$out/game.log"; }
    [ -n "${state:-}" ] && [ -f "$state" ] && { echo "--- state file:"; head -n 20 "$state"; }
    echo "--- display $DISPLAY: $(xdotool getdisplaygeometry 2>&1), $(xdotool search --name . 2>/dev/null | wc -l) windows"
    [ -n "${pid:-}" ] && { ps -o pid,stat,etime,cmd -p "$pid" 2>/dev/null || true; kill -KILL "$pid" 2>/dev/null; }
    exit 1
}
cleanup() { for m in $mounts; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done; }
trap cleanup EXIT
trap 'exit 1' INT TERM
shot() { sleep 0.8; /usr/bin/import -window root "$out/$1.png"; log "screenshot $out/$1.png"; }
. "$drive"

# Starts the game with data in $1 and the state file $out/state.txt.
start() {
    state=$out/state.txt
    rm -f "$state"
    XDG_DATA_HOME=$1 BRISKLANE_STATE_FILE=$state "$game" > "$out/game.log" 2>&1 &
    pid=$!
    findwindow
}
# (a search that meets a window closing under it fails: it is tried again)
findwindow() {
    win= n=0
    while [ -z "$win" ] && [ $n -lt 20 ]; do
        refindwin || true
        [ -n "$win" ] || sleep 0.5
        n=$((n + 1))
    done
    [ -n "$win" ] || { cat "$out/game.log"; fail "no game window"; }
}
# Ends the game as the window manager would; its exit status must be 0.
stop() {
    kill -TERM "$pid"
    rc=0; wait "$pid" || rc=$?
    pid=
    [ "$rc" -eq 0 ] || fail "the game exited with $rc"
}
# The notice is on screen: its picture is kept, then it is closed.
notice() {
    waitfor "^screen Notice" 30
    sleep 2.5   # the loading screen stays a moment after loading
    shot "$1"
    n=0
    while grep -q "^screen Notice" "$state"; do
        n=$((n + 1)); [ $n -le 5 ] || fail "the notice did not close"
        press Notice/NoticeClose 5; sleep 1
    done
}
# A player "TESTER" made through the game in folder $1.
makeplayer() {
    start "$1"
    waitfor "^screen ChoosePlayer" 30
    sleep 2.5
    xdotool type --window "$win" --delay 60 "Tester"; sleep 0.3
    xdotool key --window "$win" Return
    waitfor " profile TESTER" 10
    stop
}
mountfs() {  # $1 folder, $2 size
    mkdir -p "$1"
    mount -t tmpfs -o "size=$2" tmpfs "$1" 2>/dev/null || return 1
    mounts="$1 $mounts"
}

made=$out/made
makeplayer "$made"
log "a player was made"

# 1. A read-only save file: the game reads it, says so, and leaves it alone.
if mountfs "$out/ro" 4m; then
    cp -a "$made/." "$out/ro/"
    sum=$(md5sum < "$out/ro/brisklane/settings.sqlite3")
    mount -o remount,ro "$out/ro"
    start "$out/ro"
    notice notice-read-only
    grep -q "^saved best" "$state" || fail "no saved values were read"
    grep -q " profile TESTER" "$state" || fail "the player was not read from the read-only file"
    stop
    [ "$(md5sum < "$out/ro/brisklane/settings.sqlite3")" = "$sum" ] || fail "the read-only file changed"
    ls "$out/ro/brisklane" | grep -q damaged && fail "the read-only file was moved aside"
    log "read-only file: read, told, left alone"
else
    log "SKIPPED the read-only and full-disk cases: mounting a tmpfs is not permitted here (run as root)"
fi

# 2. A full disk: told, the game carries on, and what was done is written at exit once there is room.
if mountfs "$out/full" 256k; then
    dd if=/dev/zero of="$out/full/filler" bs=4k 2>/dev/null || true
    start "$out/full"
    notice notice-disk-full
    waitfor "^screen ChoosePlayer" 10
    xdotool type --window "$win" --delay 60 "Fuller"; sleep 0.3
    xdotool key --window "$win" Return
    waitfor " profile FULLER" 10
    rm "$out/full/filler"   # room again before the player quits
    stop
    start "$out/full"
    waitfor " profile FULLER" 30
    grep -q "^screen Notice" "$state" && fail "a notice after the disk had room again"
    stop
    ls "$out/full/brisklane" | grep -q damaged && fail "the store on the full disk was moved aside"
    # Full at the next start with a save in place: the save stays, the player is told.
    dd if=/dev/zero of="$out/full/filler" bs=4k 2>/dev/null || true
    start "$out/full"
    waitfor "^screen Notice" 30
    grep -q " profile FULLER" "$state" || fail "the player was lost on a full disk"
    stop
    ls "$out/full/brisklane" | grep -q damaged && fail "the store on the full disk was moved aside"
    log "full disk: told, kept, written at exit once there was room"
fi

# 3. A damaged file: moved aside, and the player is told where it went.
mkdir -p "$out/damaged/brisklane"
head -c 5000 /dev/urandom > "$out/damaged/brisklane/settings.sqlite3"
start "$out/damaged"
notice notice-damaged
stop
ls "$out/damaged/brisklane" | grep -q damaged || fail "the damaged file was not moved aside"
log "damaged file: moved aside and told"

# 4. No folder for saves: the game runs in memory and says so; nothing lands in the current folder.
mkdir -p "$out/cwd"
state=$out/state.txt
rm -f "$state"
(cd "$out/cwd" && env -u XDG_DATA_HOME -u HOME BRISKLANE_STATE_FILE="$state" "$game" > "$out/game.log" 2>&1) &
pid=$!
findwindow
notice notice-no-folder
stop
[ -z "$(ls -A "$out/cwd")" ] || fail "files were written to the current folder: $(ls -A "$out/cwd")"
log "no folder: told, nothing written to the current folder"

# 5. Two copies: the second ends at once with 0; a killed first copy does not block the next.
start "$made"
waitfor "^state 4 " 30
first=$pid
rc=0
XDG_DATA_HOME=$made timeout 20 "$game" > "$out/second.log" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "the second copy exited with $rc"
grep -q "Brisklane is already running" "$out/second.log" || fail "the second copy did not say why it ended"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"
kill -KILL "$first"; wait "$first" 2>/dev/null || true
start "$made"
waitfor " profile TESTER" 30
stop
log "two copies: the second said so and ended with 0; after a kill the next copy starts"

# 6. No display: the game refuses to run unseen and says why.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$out/nodisplay" timeout 20 "$game" > "$out/nodisplay.log" 2>&1 || rc=$?
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || fail "without a display the game exited with $rc"
grep -q "no display" "$out/nodisplay.log" || fail "without a display the game did not say why"
log "no display: exit $rc with a reason"
# A display that is named but cannot be used: tried again, then refused with its driver's reason.
rc=0
env -u WAYLAND_DISPLAY DISPLAY=:987 XDG_DATA_HOME="$out/nodisplay" timeout 20 "$game" > "$out/baddisplay.log" 2>&1 || rc=$?
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || fail "with an unusable display the game exited with $rc"
grep -q "no display to show the game on (x11: " "$out/baddisplay.log" || fail "with an unusable display the game did not say why: $(cat "$out/baddisplay.log")"
log "unusable display: exit $rc with the driver's reason"
[ ! -e "$out/nodisplay/brisklane/settings.sqlite3" ] || fail "the store was opened without a display"

# 7. A damaged level file in the pack: a message names it on screen, and the
# game ends with a non-zero status once the player has read it.
. "$(dirname "$0")/../support/spoilpack.sh"
mkdir -p "$out/badpack"
cp "$game" "$out/badpack/brisklane"
cp "$(dirname "$game")/Brisklane.bin" "$out/badpack/Brisklane.bin"
spoil "$packtool" "$out/badpack/Brisklane.bin" 'boards\board7.txt'
XDG_DATA_HOME="$out/badpack/data" "$out/badpack/brisklane" > "$out/badpack.log" 2>&1 &
pid=$!
box= n=0
while [ -z "$box" ] && [ $n -lt 60 ]; do
    box=$(xdotool search --onlyvisible --name "^Error\$" 2>/dev/null | tail -n 1) || true
    [ -n "$box" ] || sleep 0.5
    n=$((n + 1))
done
[ -n "$box" ] || { cat "$out/badpack.log"; fail "no message about the damaged pack"; }
shot message-damaged-level
# (an ended child stays a zombie until waited for, so kill -0 cannot tell)
alive() { ps -o stat= -p "$pid" 2>/dev/null | grep -qv '^Z'; }
alive || fail "the game ended before the player read the message"
# Return with the pointer over the box (the virtual display's focus follows
# the pointer); looked up afresh each time, as a box SDL gave up on may have
# come and gone under the same name.
n=0
while alive; do
    n=$((n + 1)); [ $n -le 50 ] || fail "the game did not end after the message"
    if [ $((n % 5)) -eq 1 ]; then
        for b in $(xdotool search --onlyvisible --name "^Error\$" 2>/dev/null); do
            xdotool mousemove --window "$b" 20 20 key Return 2>/dev/null || true
        done
    fi
    sleep 0.2
done
rc=0
wait "$pid" || rc=$?
pid=
[ "$rc" -ne 0 ] || fail "after the damaged pack the game exited with 0"
grep -qF '"boards\board7.txt" is missing or damaged' "$out/badpack.log" || fail "the message did not name the item"
log "damaged pack: the message named the level file on screen, exit $rc"

log "storage faults: all passed"
