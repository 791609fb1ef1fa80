#!/bin/sh
# Installs the build into a temporary prefix and starts the installed game
# headless: it must find its pack in share/brisklane/, come up and quit with 0.
set -eu
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out/data"
cmake --install "$build" --prefix "$out/prefix" > "$out/install.log"
for f in bin/brisklane share/brisklane/Brisklane.bin share/applications/brisklane.desktop \
         share/icons/hicolor/32x32/apps/brisklane.png share/icons/hicolor/256x256/apps/brisklane.png; do
    [ -f "$out/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
cd "$out"  # not the build directory, so only the installed pack can be found
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/data" "$out/prefix/bin/brisklane" > game.log 2>&1 &
pid=$!
sleep 3
kill -0 $pid 2>/dev/null || { echo "the installed game stopped early:"; cat game.log; exit 1; }
kill -TERM $pid
rc=0
wait $pid || rc=$?
[ "$rc" -eq 0 ] || { echo "the installed game exited with $rc:"; cat game.log; exit 1; }
echo "installed game starts from its prefix and quits cleanly"
