#!/bin/sh
# Measures the game as a player runs it, on a virtual X display with the
# dummy audio driver:
#   - time from start until the canvas is ready (the state file first shows
#     the menu) and until the menu replaces the loading screen on screen;
#   - the share of one core the game uses in the menu, in play with the thief
#     running and nothing pressed, and in play with a chain every few seconds
#     (utime + stime from /proc/<pid>/stat over a window of wall time); the
#     X server's share is given beside it;
#   - the peak resident memory (VmHWM) in the menu and after playing;
#   - the menu's share once more without the state file, whose writing is
#     part of the first figures.
# Each run starts from fresh settings with the pack in the page cache.
#
#   tools/perfcheck/perfcheck.sh [-r runs] [-s seconds] [-d renderer] path/to/brisklane [outdir]
#
# -d sets SDL_RENDER_DRIVER (e.g. "software"); by default SDL picks, which
# under Xvfb is OpenGL on the software rasteriser.
# Other SDL variables of the caller pass through (for instance
# SDL_FRAMEBUFFER_ACCELERATION=0 with -d software keeps GL out entirely).
#
# Needs xvfb-run, xdotool and ImageMagick's import and convert. Prints one
# line per run and a summary (min / median / max, and the goal of the figures
# that have one: canvas ready, CPU in the menu and in play, peak memory);
# outdir keeps every run's
# figures, state files, logs and screenshots.
set -eu

usage() {
    echo "usage: $0 [-r runs] [-s seconds] [-d renderer] GAME [OUTDIR]" >&2
    echo "  -r runs     how many times to start the game (default 3)" >&2
    echo "  -s seconds  length of each measuring window (default 20)" >&2
    echo "  -d renderer SDL_RENDER_DRIVER for the game (default: SDL's choice)" >&2
    exit 2
}

now_ms() { date +%s%3N; }
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
hwm_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# ---------------------------------------------------------------- one run
# Runs inside xvfb-run: perfcheck.sh --run GAME RUNDIR SECONDS
if [ "${1:-}" = "--run" ]; then
    game=$2 dir=$3 secs=$4
    state=$dir/state.txt
    hz=$(getconf CLK_TCK)
    result() { echo "$1=$2" >> "$dir/figures.txt"; }
    log() { echo "$*" >> "$dir/steps.log"; }
    fail() {
        log "FAILED: $*"
        cp "$state" "$dir/state-at-failure.txt" 2>/dev/null || true
        [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
        exit 1
    }
    . "$(dirname "$0")/../../scripts/statedrive.sh"
    # A signature of the window's top-left corner, which the loading screen
    # and the menu paint differently.
    corner() {
        /usr/bin/import -window "$win" -crop 240x160+0+0 +repage miff:- 2>/dev/null |
            /usr/bin/convert - -format '%#' info: 2>/dev/null || echo none
    }
    # utime + stime of the game's threads in groups: the main thread (window,
    # upload and present), the GL rasteriser's threads (software GL under
    # Xvfb), the audio threads, and the rest (render, input, loader).
    groups() {
        for t in /proc/$pid/task/*; do
            tid=${t##*/}
            case $(cat "$t/comm" 2>/dev/null) in
            llvmpipe* | *gl* | *GL*) g=gl ;;
            SDLAudio* | *disk* | *dsp*) g=audio ;;
            *) g=other ;;
            esac
            [ "$tid" = "$pid" ] && g=main
            echo "$g $(awk '{ print $14 + $15 }' "$t/stat" 2>/dev/null || echo 0)"
        done | awk '{ s[$1] += $2 } END { for (k in s) print k, s[k] }'
    }
    # The X server of this display (read only; it belongs to xvfb-run).
    xpid=$(pgrep -n -f "^Xvfb $DISPLAY " || echo)
    # Share of one core, in per cent, of the game and the X server over
    # `secs` seconds while $1 (a function) runs, or while sleeping.
    window() {
        name=$1 body=$2
        g0=$(cpu_ticks "$pid") x0=0
        [ -n "$xpid" ] && x0=$(cpu_ticks "$xpid")
        groups > "$dir/groups0"
        t0=$(now_ms)
        $body
        groups > "$dir/groups1"
        t1=$(now_ms)
        g1=$(cpu_ticks "$pid") x1=0
        [ -n "$xpid" ] && x1=$(cpu_ticks "$xpid")
        result "${name}_cpu_pct" "$(awk -v d=$((g1 - g0)) -v t=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.1f", d / hz / (t / 1000) * 100 }')"
        [ -n "$xpid" ] && result "${name}_xvfb_pct" "$(awk -v d=$((x1 - x0)) -v t=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.1f", d / hz / (t / 1000) * 100 }')"
        result "${name}_threads" "$(awk -v t=$((t1 - t0)) -v hz="$hz" 'NR == FNR { a[$1] = $2; next } { printf "%s%s=%.1f", sep, $1, ($2 - a[$1]) / hz / (t / 1000) * 100; sep = "," }' "$dir/groups0" "$dir/groups1")"
        result "${name}_seconds" "$(awk -v t=$((t1 - t0)) 'BEGIN { printf "%.1f", t / 1000 }')"
    }
    idle() { sleep "$secs"; }
    # Plays the chain the state file offers every 3 s until the window ends.
    chains=0
    playchains() {
        end=$(($(now_ms) + secs * 1000))
        while [ "$(now_ms)" -lt "$end" ]; do
            next=$(($(now_ms) + 3000))
            if grep -q "^screen Tutorial" "$state"; then
                click 400 300
                xdotool click 3
            else
                line=$(grep "^chain " "$state" | head -n 1 || true)
                if [ -n "$line" ]; then
                    set -- $line; shift
                    lx= ly=
                    while [ $# -ge 2 ]; do click "$1" "$2"; lx=$1 ly=$2; shift 2; done
                    click "$lx" "$ly"
                    chains=$((chains + 1))
                fi
            fi
            while [ "$(now_ms)" -lt "$next" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.1; done
        done
    }

    t0=$(now_ms)
    "$game" > "$dir/game.log" 2>&1 &
    pid=$!
    # The moment the canvas is ready, watched for beside the steps below
    # (which take their own time: finding the window, a picture of the
    # loading screen). The shell's own read and a short sleep cost the
    # starting game little and see the moment within about 20 ms.
    (
        i=0
        while [ $i -le 1500 ]; do
            first=
            [ -f "$state" ] && { read -r first < "$state" || true; }
            case $first in "state 4 "*) echo "$(now_ms) $(cpu_ticks "$pid")" > "$dir/ready"; exit 0 ;; esac
            i=$((i + 1))
            sleep 0.02
        done
    ) &
    readywatch=$!
    # Polled here: search --sync looks only every half second.
    win= i=0
    while [ -z "$win" ]; do
        i=$((i + 1)); [ $i -le 600 ] || fail "no window"
        win=$(xdotool search --name "^Brisklane\$" 2>/dev/null | head -n 1 || true)
        [ -n "$win" ] || sleep 0.05
    done
    result window_ms $(($(now_ms) - t0))
    sleep 0.2
    wait "$readywatch" || true
    read -r ready_at ready_ticks < "$dir/ready" || fail "the moment the canvas was ready was not seen"
    result ready_ms $((ready_at - t0))
    result ready_cpu_ms "$(awk -v c="$ready_ticks" -v hz="$hz" 'BEGIN { printf "%d", c / hz * 1000 }')"
    # The loading screen (its corner stays the same while the bar fills, and
    # it stays its minimum time after the canvas is ready). Taken once the
    # start is measured: a screenshot is heavy work beside a starting game.
    loading=$(corner)
    i=0
    while [ "$(corner)" = "$loading" ]; do
        i=$((i + 1)); [ $i -le 200 ] || fail "the menu never replaced the loading screen"; sleep 0.02
    done
    result menu_ms $(($(now_ms) - t0))
    /usr/bin/import -window "$win" "$dir/menu.png" 2>/dev/null || true
    log "menu on screen"

    sleep 2   # dialogs fade in
    window menu idle
    result menu_hwm_kb "$(hwm_kb "$pid")"

    # A profile, the first level, the opening comic closed.
    xdotool type --window "$win" --delay 60 "Perf"; sleep 0.3
    xdotool key --window "$win" Return; sleep 0.5
    waitfor " profile PERF" 10
    pressuntil MainMenu/bStart1 "^state 0 "
    press Tutorial/CloseTutorial 20
    sleep 0.6
    press Tutorial/CloseTutorial 10
    sleep 2
    grep -q "^screen Tutorial" "$state" && fail "the opening comic did not close"
    log "playing"
    window play_idle idle
    window play_chains playchains
    result chains "$chains"
    result end_state "$(sed -n 's/^state \([0-9]*\) .*/\1/p' "$state")"
    /usr/bin/import -window "$win" "$dir/play.png" 2>/dev/null || true
    result play_hwm_kb "$(hwm_kb "$pid")"
    result play_rss_kb "$(rss_kb "$pid")"

    pressuntil /Quit "^button ExitDialog/EndGame"
    pressuntil ExitDialog/EndGame "^state 4 "
    press MainMenu/bMenuExit
    wait "$pid" || fail "the game exited with status $?"
    log "done"
    exit 0
fi

# Runs inside xvfb-run: perfcheck.sh --menu GAME RUNDIR SECONDS
# The menu of the profile the run made, without the state file.
if [ "${1:-}" = "--menu" ]; then
    game=$2 dir=$3 secs=$4
    hz=$(getconf CLK_TCK)
    "$game" > "$dir/game-nostate.log" 2>&1 &
    pid=$!
    xdotool search --sync --name "^Brisklane\$" > /dev/null
    sleep 5   # loading, the loading screen's minimum time, dialogs fading in
    g0=$(cpu_ticks "$pid") t0=$(now_ms)
    sleep "$secs"
    g1=$(cpu_ticks "$pid") t1=$(now_ms)
    echo "menu_nostate_cpu_pct=$(awk -v d=$((g1 - g0)) -v t=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.1f", d / hz / (t / 1000) * 100 }')" >> "$dir/figures.txt"
    echo "menu_nostate_hwm_kb=$(hwm_kb "$pid")" >> "$dir/figures.txt"
    kill -TERM "$pid"
    wait "$pid" || true
    exit 0
fi

# ---------------------------------------------------------------- driver
runs=3 secs=20 driver=
while getopts r:s:d:h opt; do
    case $opt in
    r) runs=$OPTARG ;;
    s) secs=$OPTARG ;;
    d) driver=$OPTARG ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
case $runs in '' | *[!0-9]*) usage ;; esac
case $secs in '' | *[!0-9]*) usage ;; esac
[ -x "$1" ] || { echo "$0: no game at $1" >&2; exit 2; }
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
pack=$(dirname "$game")/Brisklane.bin
[ -f "$pack" ] || { echo "$0: no Brisklane.bin beside $game" >&2; exit 2; }
for tool in xvfb-run xdotool /usr/bin/import /usr/bin/convert getconf; do
    command -v "$tool" > /dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
out=${2:-$(mktemp -d "${TMPDIR:-/tmp}/perfcheck.XXXXXX")}
mkdir -p "$out"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
[ -z "$driver" ] || export SDL_RENDER_DRIVER="$driver"
export SDL_AUDIODRIVER=dummy

fields="window_ms ready_ms ready_cpu_ms menu_ms menu_cpu_pct menu_xvfb_pct menu_nostate_cpu_pct play_idle_cpu_pct play_idle_xvfb_pct play_chains_cpu_pct play_chains_xvfb_pct chains menu_hwm_kb play_hwm_kb menu_nostate_hwm_kb"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)   runs: $runs   window: ${secs}s   renderer: ${driver:-default}   out: $out"
r=1
failed=0
while [ $r -le "$runs" ]; do
    dir=$out/run$r
    rm -rf "$dir"
    mkdir -p "$dir/data"
    cat "$pack" "$game" > /dev/null   # into the page cache
    if XDG_DATA_HOME=$dir/data BRISKLANE_STATE_FILE=$dir/state.txt \
        xvfb-run -a -s "-screen 0 1024x768x24" sh "$self" --run "$game" "$dir" "$secs" &&
        XDG_DATA_HOME=$dir/data xvfb-run -a -s "-screen 0 1024x768x24" sh "$self" --menu "$game" "$dir" "$secs"; then
        line="run $r:"
        for f in $fields; do line="$line $f=$(sed -n "s/^$f=//p" "$dir/figures.txt")"; done
        echo "$line"
        for w in menu play_idle play_chains; do echo "  $w threads (% of a core): $(sed -n "s/^${w}_threads=//p" "$dir/figures.txt")"; done
    else
        echo "run $r failed:"; cat "$dir/steps.log" 2>/dev/null; tail -n 20 "$dir/game.log" 2>/dev/null
        failed=$((failed + 1))
    fi
    r=$((r + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Summary: min / median / max of every figure over the runs that finished,
# and the goal where there is one (the median is held against it).
goal() {
    case $1 in
    ready_ms) echo 500 ;;
    menu_cpu_pct | menu_nostate_cpu_pct) echo 3 ;;
    play_idle_cpu_pct | play_chains_cpu_pct) echo 4 ;;
    menu_hwm_kb | play_hwm_kb | menu_nostate_hwm_kb) echo 92160 ;;  # 90 MiB
    esac
}
echo "figure                  min     median  max     goal (at most)"
for f in $fields; do
    cat "$out"/run*/figures.txt 2>/dev/null | sed -n "s/^$f=//p" | sort -n |
        awk -v f="$f" -v g="$(goal "$f")" '{ v[NR] = $1 } END {
            if (!NR) exit
            m = v[int((NR + 1) / 2)]
            verdict = g == "" ? "" : sprintf("%-7s %s", g, m + 0 <= g + 0 ? "met" : "NOT MET")
            printf "%-22s  %-7s %-7s %-7s %s\n", f, v[1], m, v[NR], verdict
        }'
done
[ "$failed" -eq 0 ]
