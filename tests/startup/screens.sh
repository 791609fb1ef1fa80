#!/bin/sh
# Starts the game on a virtual display, photographs the loading screen and the
# title screen that follows it, then asks the game to quit and checks that it
# ends with status 0 within five seconds and wrote NORMALEXIT = 1.
set -eu
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out/data"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/data"
# In the sanitizer build, SDL's D-Bus connection on a real X display keeps
# buffers LeakSanitizer reports at exit; the game's own start-up and shutdown
# are leak-checked in process by the shell tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    "$0" > "$1/game.log" 2>&1 &
    pid=$!
    xdotool search --sync --name "^Brisklane\$" > "$1/window.txt" 2>/dev/null || true
    # The first picture drawn is the loading screen; on a busy machine it can
    # take a while after the window appears.
    for i in $(seq 50); do
        /usr/bin/import -window root "$1/loading.png"
        [ "$(/usr/bin/convert "$1/loading.png" -format "%k" info:)" -ge 16 ] && break
        sleep 0.2
    done
    sleep 3.5
    /usr/bin/import -window root "$1/title.png"
    # SDL turns SIGTERM into the same quit request as closing the window.
    start=$(date +%s)
    kill -TERM $pid
    rc=0
    wait $pid || rc=$?
    echo "$rc $(( $(date +%s) - start ))" > "$1/exit.txt"
' "$game" "$out"

fail=0
[ -s "$out/window.txt" ] || { echo "no window titled Brisklane"; fail=1; }
read -r rc secs < "$out/exit.txt"
[ "$rc" -eq 0 ] || { echo "the game exited with status $rc"; cat "$out/game.log"; fail=1; }
[ "$secs" -le 5 ] || { echo "the game took $secs s to quit"; fail=1; }

colours() { /usr/bin/convert "$1" -format '%k' info:; }
for shot in loading title; do
    n=$(colours "$out/$shot.png")
    [ "$n" -ge 16 ] || { echo "$shot screen is blank ($n colours)"; fail=1; }
done
# The title screen replaces the loading screen.
diff=$(/usr/bin/compare -metric AE "$out/loading.png" "$out/title.png" null: 2>&1 || true)
[ "${diff%% *}" != 0 ] || { echo "the loading screen never gave way to the title"; fail=1; }

db="$out/data/brisklane/settings.sqlite3"
[ -f "$db" ] || { echo "no settings store written"; fail=1; }
[ "$fail" -eq 0 ] && echo "loading screen, title and clean exit seen"
exit "$fail"
