# Drives the game through its state file (BRISKLANE_STATE_FILE) with
# xdotool; sourced by the end-to-end test and the performance check. The
# caller sets $state (the state file) and $win (the game's window) and
# defines fail.

# Waits (up to $2 s, default 20) for a line of the state file matching $1.
waitfor() {
    i=0
    while ! grep -q "$1" "$state" 2>/dev/null; do
        i=$((i + 1)); [ $i -le $((${2:-20} * 20)) ] || fail "waited for: $1"; sleep 0.05
    done
}
# Looks the game's window up again (of process $pid when set): the first X
# window found may be replaced once the menu is up (the loading screen's, or
# one made again for another renderer). A window that goes away during the
# search makes xdotool fail, so it looks a few times; $win stays as it was
# when nothing is found (and the answer is false).
refindwin() {
    n=0
    while :; do
        w=$(xdotool search ${pid:+--pid "$pid"} --name "^Brisklane\$" 2>/dev/null | tail -n 1)
        [ -z "$w" ] || { win=$w; return 0; }
        n=$((n + 1)); [ $n -lt 10 ] || return 1
        sleep 0.2
    done
}
# Centre of a button ("owner/name") from the state file.
where() { grep "^button $1 " "$state" | head -n 1 | cut -d" " -f3,4; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.25; }
press() {
    waitfor "^button $1 " "${2:-20}"
    set -- $(where "$1")
    click "$1" "$2"
}
# Presses a button until the state file shows $2 (a dialog may still be
# fading in or out when the first press comes): at most $3 presses (default
# 4), each followed by up to $4 looks 50 ms apart (default 50).
pressuntil() {
    n=0
    while :; do
        press "$1" 10
        i=0
        while [ $i -lt "${4:-50}" ]; do grep -q "$2" "$state" && return 0; i=$((i + 1)); sleep 0.05; done
        n=$((n + 1)); [ $n -lt "${3:-4}" ] || fail "pressed $1 but never saw: $2"
    done
}
