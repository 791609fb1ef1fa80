#!/bin/sh
# The player's journey across quits and restarts, on a virtual display.
#
# 1. From a fresh profile the game is played for real: level 1 is won by
#    clicking the chains the board offers, and play goes on to level 2.
# 2. From settings stores the test prepares itself (through the game's own
#    saved-value code: brisklane-journey store ...), the game is quit at each
#    screen, once with SIGTERM and once with SIGKILL, and started again: the
#    same profile comes back, "LastCompletedLevel" and the best score never
#    go down, a won level keeps what it earned, and the case is where the
#    player left it. After a resumed case the raid starts the vault level.
# 3. Every screen reached is photographed (build/e2e-shots/journey) and checked for
#    its own colours.
#
# Wins and time-outs after step 1 are cued through BRISKLANE_CUE_FILE
# (brisklane-journey), so no level has to be played out again.
#
# JOURNEY_LEAN=1 (the sanitizer build, where the game runs about three times
# slower) quits each screen with one signal, SIGTERM and SIGKILL taking
# turns, instead of both.
set -eu
game=$1 journey=$2 out=$3 shots=$4
if [ -z "${JOURNEY_IN_X:-}" ]; then
    rm -rf "$out" "$shots"
    mkdir -p "$out" "$shots"
    # The game takes XDG_DATA_HOME only when it is absolute.
    out=$(cd "$out" && pwd) shots=$(cd "$shots" && pwd)
    set -- "$game" "$journey" "$out" "$shots"
    JOURNEY_IN_X=1 exec xvfb-run -a -s "-screen 0 1024x768x24" sh -eu "$0" "$@"
fi
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy
# SDL's D-Bus buffers on a real X display are reported as leaks at exit; the
# game's own start-up and shutdown are leak-checked by the in-process tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
started=$(date +%s)
pid= win= case=setup
state=$out/state.txt cue=$out/cue

log() { echo "$(( $(date +%s) - started ))s $*" >> "$out/steps.log"; }
fail() {
    log "FAILED ($case): $*"
    cp "$state" "$out/state-at-failure.txt" 2>/dev/null || true
    [ -n "$win" ] && shot "failure-$case" || true
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    cat "$out/steps.log"
    echo "--- state"; cat "$out/state-at-failure.txt" 2>/dev/null || true
    echo "--- game log"; tail -n 30 "$out/$case.log" 2>/dev/null || true
    exit 1
}
shot() { /usr/bin/import -window "$win" "$shots/$1.png" 2>/dev/null || /usr/bin/import -window root "$shots/$1.png"; }
. "$(cd "$(dirname "$0")/../../scripts" && pwd)/statedrive.sh"

# Presses a button until the state file shows $2, trying again each second
# (the first press can come while the loading screen still covers the menu).
tap() { pressuntil "$1" "$2" 6 20; }
# Starts a program of the game on the data folder $data (with a profile
# unless $2 is "new").
launch() {
    rm -f "$state" "$cue"
    XDG_DATA_HOME=$data BRISKLANE_STATE_FILE=$state BRISKLANE_CUE_FILE=$cue "$1" >> "$out/$case.log" 2>&1 &
    pid=$!
    win=$(timeout 30 xdotool search --sync --pid "$pid" --name "^Brisklane\$" | head -n 1) || fail "no window"
    waitfor "^state 4 " 60
    [ "${2:-}" = new ] || waitfor "^saved best " 10
    # The window found first may be the loading screen's; the menu is up now.
    refindwin || fail "no window"
}
# Ends it with signal $1.
stop() {
    kill "-$1" "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid= win=
}
# Fields of the state file: "saved" values and the current state line.
savedval() { sed -n "s/^saved .* $1 \([-0-9]*\).*/\1/p; s/^saved $1 \([-0-9]*\).*/\1/p" "$state" | head -n 1; }
curstate() { sed -n "s/^state \([0-9]*\) .*/\1/p" "$state"; }
cue() { echo "$1" > "$cue"; i=0; while [ -e "$cue" ]; do i=$((i + 1)); [ $i -le 200 ] || fail "cue $1 not taken"; sleep 0.05; done; }
closepopups() {
    # Trophy pop-ups after a win close with their button once it shows.
    i=0
    while ! grep -q "^screen LevelComplete" "$state"; do
        i=$((i + 1)); [ $i -le 80 ] || fail "the level-complete screen never came"
        # (The pop-up may close itself between reading and pressing.)
        set -- $(where /TrophyClose)
        [ $# -ne 2 ] || click "$1" "$2"
        sleep 0.25
    done
}
# Presses "ContinueLevel" on the level-complete screen once it can be pressed.
continuelevel() {
    press LevelComplete/ContinueLevel 20
    sleep 1
}

# --- 1. a fresh profile wins level 1 and goes on to level 2 -----------------
# (JOURNEY_SKIP_FRESH=1 leaves it out while working on the later steps.)
fresh() {
    case=fresh data=$out/fresh/data
    mkdir -p "$data"
    launch "$game" new
    sleep 2.5   # the loading screen stays a moment after loading
    waitfor "^screen ChoosePlayer" 10
    # A key the name cannot hold is refused in plain sight: the name turns red.
    xdotool type --window "$win" --delay 60 "Jour"; sleep 0.3
    xdotool key --window "$win" underscore; sleep 0.4
    shot name-refused
    xdotool type --window "$win" --delay 60 "ney"; sleep 0.3
    xdotool key --window "$win" Return
    waitfor " profile JOURNEY" 10
    tap MainMenu/bStart1 "^state 0 "
    press Tutorial/CloseTutorial 20; sleep 0.6
    press Tutorial/CloseTutorial 10; sleep 1
    chains=0 tries=0
    while [ "$(curstate)" = 0 ] && [ $tries -lt 80 ]; do
        tries=$((tries + 1))
        if grep -q "^screen Tutorial" "$state"; then
            click 400 300; xdotool click 3; sleep 0.6; continue
        fi
        line=$(grep "^chain " "$state" | head -n 1 || true)
        [ -n "$line" ] || { sleep 0.3; continue; }
        set -- $line; shift
        lx= ly=
        while [ $# -ge 2 ]; do xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.08; lx=$1 ly=$2; shift 2; done
        xdotool mousemove --window "$win" "$lx" "$ly" click 1
        chains=$((chains + 1))
        sleep 0.9
    done
    log "fresh: $chains chains played"
    waitfor "^state 8 " 10
    closepopups
    waitfor "^button LevelComplete/ContinueLevel " 20; sleep 0.3   # faded in
    shot level1-complete
    continuelevel
    shot level1-clue
    tap LevelComplete/ContinueLevel "^state 0 level 1 "
    log "fresh: level 1 won, level 2 started"
    stop TERM
    launch "$game"
    grep -q " profile JOURNEY" "$state" || fail "the profile was not kept"
    [ "$(savedval last)" -eq 1 ] || fail "level 1 was not kept as won"
    [ "$(savedval best)" -gt 0 ] || fail "no best score kept"
    stop KILL
}
[ -n "${JOURNEY_SKIP_FRESH:-}" ] || fresh

# --- 2. quit at each screen, restart, check ---------------------------------
# Prepared stores: a player three levels in, one who has just won the fifth
# level of a group (the case comes next), one on an open case, one before a
# vault level without a case, and one before the last level.
prepare() {
    mkdir -p "$data/brisklane"
    "$journey" store "$data/brisklane/settings.sqlite3" profile JOURNEY "$@" || fail "could not prepare the store"
}
levelthree() { prepare last 3 best 5000 2 clues "1;2;3;"; }
beforecase() { prepare last 4 best 5000 3 clues "1;2;3;4;"; }
opencase() {
    prepare last 5 best 5000 4 clues "1;2;3;4;5;" suspects "13;" case "1;2;3;4;5;" "1;3;5;7;9;13;" 5
}
beforevault() { prepare last 5 best 5000 4; }
play() { tap MainMenu/bStart1 "^state 0 \|^screen MetaDialog"; }
wonlevel() { play; cue win; waitfor "^state 8 " 10; }

reach_menu() { levelthree; launch "$journey"; sleep 2.5; }  # the loading screen stays a moment
reach_playing() { levelthree; launch "$journey"; play; sleep 0.5; }
reach_paused() { reach_playing; tap /Quit "^screen ExitDialog"; }
reach_options() { reach_paused; tap ExitDialog/bMenuOptions "^screen Options"; sleep 0.5; }
reach_trophy() { beforecase; launch "$journey"; wonlevel; sleep 1.2; }
reach_complete() {
    beforecase; launch "$journey"; wonlevel; closepopups
    waitfor "^button LevelComplete/ContinueLevel " 20; sleep 0.3
}
reach_clue() { reach_complete; continuelevel; }
reach_detective() { opencase; launch "$journey"; play; waitfor "^screen MetaDialog" 5; sleep 0.5; }
reach_gameover() { levelthree; launch "$journey"; play; cue timeout; waitfor "^button GameOver/" 15; sleep 1; }
reach_capture() {
    beforevault; launch "$journey"; wonlevel; closepopups
    tap LevelComplete/ContinueLevel "^screen TopTen"; sleep 0.5
}

# What the restarted game must give back, by screen: the level to be
# played next and whether a case must be open.
expected_last() {
    case $1 in
        trophy|complete|clue) echo 5 ;;
        detective) echo 5 ;;
        capture) echo 6 ;;
        *) echo 3 ;;
    esac
}

turn=0
for screen in menu playing paused options trophy complete clue detective gameover capture; do
    signals="TERM KILL"
    if [ -n "${JOURNEY_LEAN:-}" ]; then
        turn=$((1 - turn))
        signals=TERM
        [ $turn = 1 ] || signals=KILL
        [ $screen != detective ] || signals=TERM   # the raid check runs after SIGTERM
    fi
    for sig in $signals; do
        case=$screen-$sig; data=$out/$case/data
        reach_$screen
        [ $sig = KILL ] && [ "$signals" != KILL ] || shot "$screen"
        best=$(savedval best) last=$(savedval last) guilty=$(savedval guilty)
        stop $sig
        launch "$journey"
        grep -q " profile JOURNEY" "$state" || fail "another profile came back"
        [ "$(savedval last)" -ge "$last" ] || fail "LastCompletedLevel went down: $last -> $(savedval last)"
        [ "$(savedval best)" -ge "$best" ] || fail "the best score went down: $best -> $(savedval best)"
        [ "$(savedval last)" -eq "$(expected_last $screen)" ] || fail "LastCompletedLevel $(savedval last), expected $(expected_last $screen)"
        case $screen in
            trophy|complete|clue)
                [ "$(savedval best)" -gt 5000 ] || fail "the won level's score was not kept"
                [ "$(savedval clues)" -eq 5 ] || fail "the won level's clue was not kept"
                [ "$(savedval guilty)" -ge 0 ] || fail "the case due before the vault level was not kept" ;;
            detective)
                [ "$(savedval guilty)" -eq "$guilty" ] || fail "the case changed: $guilty -> $(savedval guilty)" ;;
        esac
        # Play goes on where the player left.
        case $screen in
            trophy|complete|clue|detective)
                play; waitfor "^screen MetaDialog" 5 ;;
            capture) play; waitfor "^state 0 level 6 " 5 ;;
            *) play; waitfor "^state 0 level 3 " 5 ;;
        esac
        if [ $screen = detective ] && [ $sig = TERM ]; then
            # The resumed case solved with the hints; the raid starts the vault level.
            n=0
            while ! grep -q "^button MetaDialog/MetaRaid " "$state"; do
                n=$((n + 1)); [ $n -le 12 ] || fail "the case was not solved by the hints"
                press MetaDialog/MetaHint 5; sleep 0.6
            done
            shot detective-solved
            press MetaDialog/MetaRaid 5
            i=0
            while ! grep -q "^state 0 level 5 " "$state" && [ $i -lt 60 ]; do i=$((i + 1)); sleep 0.1; done
            if ! grep -q "^state 0 level 5 " "$state"; then
                fail "the raid after a resumed case did not start the vault level"
            else
                log "the raid after a resumed case starts the vault level"
                shot vault-level
            fi
        fi
        stop KILL
        log "$case: kept (best $best -> $(savedval best), last $last -> $(savedval last))"
    done
done
# --- 3. the screens reached only from the menu, and the final picture -------
case=gallery; data=$out/$case/data
levelthree
launch "$journey"
sleep 2.5
shot main-menu
tap MainMenu/bMenuInstructions "^screen Instructions"
sleep 0.6
page=1
shot instructions-1
while grep -q "^button Instructions/bInstructionsNext " "$state" && [ $page -lt 8 ]; do
    press Instructions/bInstructionsNext 5
    sleep 0.7
    page=$((page + 1))
    shot "instructions-$page"
done
[ $page -ge 2 ] || fail "the instructions have one page"
tap Instructions/bInstructionsClose "^button MainMenu/bMenuTrophy "
sleep 0.5
tap MainMenu/bMenuTrophy "^screen TrophyRoom"
sleep 0.8
shot trophy-room
stop KILL

case=final; data=$out/$case/data
prepare last 59 best 90000 58 suspects "11;12;13;14;15;16;17;18;19;20;"
launch "$journey"
wonlevel
closepopups
tap LevelComplete/ContinueLevel "^screen TopTen"
sleep 1
shot top-ten
press TopTen/ContinueLevel 5
sleep 1.5
grep -q "^screen TopTen" "$state" || fail "the capture screen closed instead of showing the final picture"
shot final-picture
stop KILL

# --- 4. each picture shows its screen's own colours --------------------------
# shot, region (WxH+X+Y in window pixels) and the mean colour that region
# has on that screen; each channel may differ by 30.
meancolour() {
    /usr/bin/convert "$shots/$1.png" -crop "$2" +repage -resize '1x1!' \
        -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:
}
bad=0
while read -r name region r g b what; do
    [ -n "$name" ] || continue
    [ -e "$shots/$name.png" ] || { log "missing picture: $name"; bad=1; continue; }
    n=$(/usr/bin/convert "$shots/$name.png" -format '%k' info:)
    [ "$n" -ge 200 ] || { log "$name is nearly blank ($n colours)"; bad=1; }
    set -- $(meancolour "$name" "$region")
    for pair in "$1 $r" "$2 $g" "$3 $b"; do
        set -- $pair
        d=$(( $1 > $2 ? $1 - $2 : $2 - $1 ))
        [ $d -le 30 ] || { log "$name does not show $what: $region is $(meancolour "$name" "$region"), expected $r $g $b"; bad=1; break; }
    done
done <<'TABLE'
name-refused    80x24+357+235   100 44  49  the typed name turned red by a refused key
main-menu       200x60+300+60   92  77  53  the gold title over the night sky
menu            200x60+300+60   92  77  53  the gold title over the night sky
playing         400x300+200+100 68  67  89  the jewels on the board
paused          300x60+250+200  42  44  66  the pause dialog over the dimmed board
options         280x8+315+236   33  78  89  the teal slider tracks
trophy          240x40+280+55   75  63  41  the gold "New trophy!" over the darkened board
complete        280x110+180+25  209 196 168 the cream bubble of the level-complete screen
level1-complete 280x110+180+25  209 196 168 the cream bubble of the level-complete screen
clue            120x80+70+320   166 152 142 the clue cards in the tray
level1-clue     120x80+70+320   166 152 142 the clue cards in the tray
detective       110x500+15+60   100 93  87  the column of clue cards
detective       60x30+670+100   196 160 144 the commissioner's face
gameover        300x30+250+195  55  58  84  the game-over dialog's heading
capture         60x14+100+322   136 103 44  the gold number tags of the capture screen
top-ten         60x14+100+322   136 103 44  the gold number tags of the capture screen
final-picture   800x50+0+340    129 74  115 the sunset over the city
instructions-1  600x300+100+120 50  54  82  the first page
instructions-2  50x160+120+270  213 170 84  the gold in the treasure meter
instructions-3  600x300+100+120 60  60  77  the third page
trophy-room     600x380+90+100  27  32  62  the trophy room's panel
TABLE
[ $bad = 0 ] || fail "pictures that do not show their screen (see above)"

log "journey took $(( $(date +%s) - started )) s"
cat "$out/steps.log"
