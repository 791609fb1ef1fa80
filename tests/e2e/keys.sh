#!/bin/sh
# The first level played from the keyboard alone, on a virtual display: a
# new player's name is typed, the menu is walked with the arrow keys, the
# opening comic closed with Return, chains are picked with the board cursor
# (arrow keys and Return) until the level is won, and Return goes on to the
# second level. Not a single click. The state file gives the focused button
# ("focus OWNER/NAME"), the cursor ("cursor X Y chain N") and a chain the board
# offers. Screenshots of the focus ring on the menu and of the cursor in the
# middle of a chain go to $shots.
set -eu
game=$1 out=$2 shots=$3
drive=$(cd "$(dirname "$0")/../../scripts" && pwd)/statedrive.sh
rm -rf "$out"
rm -f "$shots"/keys-*.png "$shots"/failure.png   # the canvas tests leave their shots here too
mkdir -p "$out/data" "$shots"
out=$(cd "$out" && pwd) shots=$(cd "$shots" && pwd)
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/data" BRISKLANE_STATE_FILE="$out/state.txt"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

xvfb-run -a -s "-screen 0 1024x768x24" sh -eu -c '
game=$1 out=$2 shots=$4 state=$out/state.txt
log() { echo "$*" >> "$out/steps.log"; }
fail() { log "FAILED: $*"; cp "$state" "$out/state-at-failure.txt" 2>/dev/null || true; shot failure; kill $pid 2>/dev/null || true; exit 1; }
shot() { /usr/bin/import -window "$win" "$shots/$1.png" 2>/dev/null || /usr/bin/import -window root "$shots/$1.png"; }
. "$3"
key() { xdotool key --window "$win" "$@"; }
curstate() { sed -n "s/^state \([0-9]*\) .*/\1/p" "$state"; }
cursor() { sed -n "s/^cursor \([0-9]*\) \([0-9]*\) chain \([0-9]*\)$/\1 \2 \3/p" "$state"; }
score() { sed -n "s/.* score \([0-9-]*\) .*/\1/p" "$state"; }
# Presses a key and waits (up to 1 s) for the cursor line to change.
step() {
    before=$(cursor)
    key "$1"
    i=0
    while [ "$(cursor)" = "$before" ] && [ $i -lt 50 ]; do i=$((i + 1)); sleep 0.02; done
}
# Steers the cursor onto the cell centred at ($1, $2): columns first, then rows.
# True once the state file shows $1 within $2 seconds (waitfor fails the test instead):
# the last chain may win the level while the next one is being picked.
within() {
    i=0
    while ! grep -q "$1" "$state"; do
        i=$((i + 1)); [ $i -le $(($2 * 20)) ] || return 1; sleep 0.05
    done
}
steer() {
    n=0
    while [ $n -lt 24 ]; do
        set -- "$1" "$2" $(cursor)
        [ $# -eq 5 ] || { step Right; n=$((n + 1)); continue; }
        dx=$(($1 - $3)) dy=$(($2 - $4))
        if [ $dx -gt 10 ]; then step Right
        elif [ $dx -lt -10 ]; then step Left
        elif [ $dy -gt 10 ]; then step Down
        elif [ $dy -lt -10 ]; then step Up
        else return 0; fi
        n=$((n + 1))
    done
    return 1
}

"$game" > "$out/game.log" 2>&1 &
pid=$!
win=$(xdotool search --sync --name "^Brisklane\$" | head -n 1)
waitfor "^state 4 " 30
waitfor "^screen ChoosePlayer" 10
sleep 2.5   # the loading screen stays a moment after loading
refindwin || true
key K E Y S; sleep 0.2
key Return
waitfor " profile KEYS" 10
log "name typed"
sleep 1
key Down
waitfor "^focus MainMenu/bStart1" 10
sleep 0.5
shot keys-menu-focus
key Return
waitfor "^state 0 " 10
log "level started with Return"
# The opening comic has two pages; Return presses their close button.
for page in 1 2; do
    waitfor "^button Tutorial/CloseTutorial" 20
    sleep 0.6
    key Return; sleep 1
done
grep -q "^screen Tutorial" "$state" && fail "the opening comic did not close"
chains=0 tries=0 shotdone=
while [ $tries -lt 150 ]; do
    tries=$((tries + 1))
    # An Escape that came as a tip closed by itself paused the game: resume.
    if [ "$(curstate)" = 1 ] && grep -q "^screen ExitDialog" "$state"; then key Escape; sleep 0.5; continue; fi
    [ "$(curstate)" = 0 ] || break
    # A tip over the board closes with Escape.
    if grep -q "^screen Tutorial" "$state"; then key Escape; sleep 0.5; continue; fi
    line=$(grep "^chain " "$state" | head -n 1 || true)
    [ -n "$line" ] || { sleep 0.2; continue; }
    set -- $line; shift
    picked=0 ok=1
    while [ $# -ge 2 ]; do
        steer "$1" "$2" || { ok=0; break; }
        key Return
        picked=$((picked + 1))
        within "^cursor .* chain $picked\$" 2 || { ok=0; break; }
        if [ -z "$shotdone" ] && [ $picked -eq 2 ]; then shot keys-board-cursor; shotdone=1; fi
        shift 2
    done
    if [ $ok = 1 ]; then
        key Return   # the last jewel again submits the chain
        chains=$((chains + 1))
        sleep 0.5
    else
        [ $picked -eq 0 ] || { key Escape; sleep 0.3; }   # drops what was picked
        log "chain not followed: $line"
    fi
done
log "$chains chains played with keys; state $(curstate)"
waitfor "^state 8 " 20
# Trophy pop-ups, then the level-complete screen: Return goes on each time.
i=0
while ! grep -q "^state 0 level 1 " "$state"; do
    i=$((i + 1)); [ $i -le 60 ] || fail "never reached the second level"
    key Return; sleep 0.7
done
log "second level reached with keys alone"
shot keys-level2
kill -TERM $pid; wait $pid || true
' sh "$game" "$out" "$drive" "$shots" || { cat "$out/steps.log" 2>/dev/null; echo "--- state"; cat "$out/state-at-failure.txt" 2>/dev/null; echo "--- game log"; tail -n 30 "$out/game.log"; exit 1; }
cat "$out/steps.log"
