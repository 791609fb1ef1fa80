#!/bin/sh
# Installs the build into a temporary prefix and starts the installed game
# headless: it must find its pack in share/brisklane/, come up and quit with 0.
set -eu
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out/data"
cmake --install "$build" --prefix "$out/prefix" > "$out/install.log"
for f in bin/brisklane share/brisklane/Brisklane.bin share/applications/io.github.brisklane.Brisklane.desktop \
         share/metainfo/io.github.brisklane.Brisklane.metainfo.xml share/man/man6/brisklane.6.gz \
         share/doc/brisklane/copyright share/brisklane/screenshots/menu.png \
         share/icons/hicolor/32x32/apps/io.github.brisklane.Brisklane.png \
         share/icons/hicolor/256x256/apps/io.github.brisklane.Brisklane.png; do
    [ -f "$out/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The Debian layout is the package's alone.
[ ! -e "$out/prefix/games" ] || { echo "a plain install wrote the package's games/ layout"; exit 1; }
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
