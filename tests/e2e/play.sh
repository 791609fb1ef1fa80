#!/bin/sh
# Plays the game as a player would, on a virtual display: makes a profile,
# starts the first level, closes the opening comic, plays chains by clicking
# jewels, opens and closes the options from the pause dialog, goes back to
# the menu and quits with the menu's exit button. The game's state file
# (BRISKLANE_STATE_FILE) says which buttons are on screen and which chain the
# board offers; screenshots of every step are checked for the screen's
# colours. A second run checks that the profile and its best score were kept.
set -eu
game=$1
out=$2
drive=$(cd "$(dirname "$0")/../../scripts" && pwd)/statedrive.sh
rm -rf "$out"
mkdir -p "$out/data"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/data" BRISKLANE_STATE_FILE="$out/state.txt"
# SDL's D-Bus buffers on a real X display are reported as leaks at exit; the
# game's own start-up and shutdown are leak-checked by the in-process tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

xvfb-run -a -s "-screen 0 1024x768x24" sh -eu -c '
game=$1 out=$2 state=$out/state.txt
log() { echo "$*" >> "$out/steps.log"; }
fail() { log "FAILED: $*"; cp "$state" "$out/state-at-failure.txt" 2>/dev/null || true; shot failure; kill $pid 2>/dev/null || true; exit 1; }
shot() { /usr/bin/import -window "$win" "$out/$1.png" 2>/dev/null || /usr/bin/import -window root "$out/$1.png"; }
. "$3"

"$game" > "$out/game.log" 2>&1 &
pid=$!
win=$(xdotool search --sync --name "^Brisklane\$" | head -n 1)
log "window $win"
waitfor "^state 4 " 30
waitfor "^screen ChoosePlayer" 10
sleep 2.5   # the loading screen stays a moment after loading
shot 1-first-player
log "chooser shown; typing a name"
xdotool type --window "$win" --delay 60 "Tester"; sleep 0.3
xdotool key --window "$win" Return; sleep 0.5
waitfor " profile TESTER" 10
grep -q "^screen ChoosePlayer" "$state" && fail "chooser still open"
shot 2-menu
pressuntil MainMenu/bStart1 "^state 0 "
log "level started"
# The opening comic has two pages.
press Tutorial/CloseTutorial 20
sleep 0.6
press Tutorial/CloseTutorial 10
sleep 1
grep -q "^screen Tutorial" "$state" && fail "the opening comic did not close"
shot 3-board
chains=0 tries=0
while [ $chains -lt 4 ] && [ $tries -lt 40 ]; do
    tries=$((tries + 1))
    # A tip over the board closes with a click on it.
    if grep -q "^screen Tutorial" "$state"; then
        log "a tip: closing it"
        click 400 300
        # The same press may have picked a jewel: a right click drops the chain.
        xdotool click 3; sleep 0.8; continue
    fi
    line=$(grep "^chain " "$state" | head -n 1 || true)
    [ -n "$line" ] || { sleep 0.4; continue; }
    set -- $line; shift
    before=$(sed -n "s/.* score \([0-9-]*\) .*/\1/p" "$state")
    lx= ly=
    while [ $# -ge 2 ]; do click $1 $2; lx=$1 ly=$2; shift 2; done
    click $lx $ly   # the last jewel again submits the chain
    sleep 1.2
    after=$(sed -n "s/.* score \([0-9-]*\) .*/\1/p" "$state")
    if [ "$after" -gt "$before" ]; then chains=$((chains + 1)); log "chain $chains: score $before -> $after"; else log "chain not taken: $line"; fi
done
[ $chains -ge 1 ] || fail "no chain scored"
shot 4-chains
pressuntil /Quit "^state 1 "
waitfor "^screen ExitDialog" 5
shot 5-paused
pressuntil ExitDialog/bMenuOptions "^screen Options"
sleep 0.6
shot 6-options
press Options/bOptionsClose
sleep 1
grep -q "^screen Options" "$state" && fail "options did not close"
pressuntil ExitDialog/ExitClose "^state 0 "
log "back in play"
pressuntil /Quit "^button ExitDialog/EndGame"
sleep 0.5
pressuntil ExitDialog/EndGame "^state 4 "
sleep 0.5
shot 7-menu-again
log "back in the menu"
score=$(sed -n "s/.* score \([0-9-]*\) .*/\1/p" "$state")
echo "$score" > "$out/score.txt"
press MainMenu/bMenuExit
rc=0
wait $pid || rc=$?
echo "$rc" > "$out/exit.txt"
log "exit status $rc"
' sh "$game" "$out" "$drive" || { cat "$out/steps.log" 2>/dev/null; echo "--- state"; cat "$out/state-at-failure.txt" 2>/dev/null; echo "--- game log"; tail -n 30 "$out/game.log"; exit 1; }

fail=0
[ "$(cat "$out/exit.txt")" = 0 ] || { echo "the game exited with status $(cat "$out/exit.txt")"; tail -n 30 "$out/game.log"; fail=1; }

# Each screen shows its own colours: many of them, and the step before differs.
colours() { /usr/bin/convert "$1" -format '%k' info:; }
prev=
for shot in 1-first-player 2-menu 3-board 4-chains 5-paused 6-options 7-menu-again; do
    n=$(colours "$out/$shot.png")
    [ "$n" -ge 200 ] || { echo "$shot is nearly blank ($n colours)"; fail=1; }
    if [ -n "$prev" ]; then
        d=$(/usr/bin/compare -metric AE "$out/$prev.png" "$out/$shot.png" null: 2>&1 || true)
        [ "${d%% *}" != 0 ] || { echo "$shot looks like $prev"; fail=1; }
    fi
    prev=$shot
done

# Second run: the profile comes back with the best score it reached.
rm -f "$out/state.txt"
xvfb-run -a -s "-screen 0 1024x768x24" sh -eu -c '
"$1" > "$2/game2.log" 2>&1 &
pid=$!
i=0
while ! grep -q "^saved best" "$2/state.txt" 2>/dev/null; do i=$((i + 1)); [ $i -le 300 ] || break; sleep 0.1; done
cp "$2/state.txt" "$2/state2.txt" 2>/dev/null || true
kill -TERM $pid; wait $pid || true
' sh "$game" "$out"
grep -q " profile TESTER" "$out/state2.txt" || { echo "the profile was not kept"; fail=1; }
best=$(sed -n "s/^saved best \([0-9]*\) .*/\1/p" "$out/state2.txt")
[ -n "$best" ] && [ "$best" -gt 0 ] || { echo "no best score kept (saved: $best)"; fail=1; }
[ "$fail" -eq 0 ] && { cat "$out/steps.log"; echo "played, paused, changed options, quit; profile kept with best score $best"; }
exit "$fail"
