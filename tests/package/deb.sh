#!/bin/sh
# Builds the Debian package from the build tree, installs it with apt-get,
# starts the installed /usr/games/brisklane on a virtual display up to its
# menu, leaves through the menu's exit button (status 0), then purges the
# package and checks that none of its files is left. Skips (77) when not root
# or when apt-get, dpkg-deb, xvfb-run or xdotool is missing.
set -eu
build=$1
out=$2
for tool in apt-get dpkg dpkg-deb cpack xvfb-run xdotool; do
    command -v "$tool" > /dev/null 2>&1 || { echo "skipped: $tool missing"; exit 77; }
done
[ "$(id -u)" -eq 0 ] || { echo "skipped: installing a package needs root"; exit 77; }
drive=$(cd "$(dirname "$0")/../../scripts" && pwd)/statedrive.sh
rm -rf "$out"
mkdir -p "$out/data"
out=$(cd "$out" && pwd)
apt() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -y -q "$@"; }

purge() {
    case $(dpkg-query -W -f='${db:Status-Status}' brisklane 2>/dev/null || true) in
    "" | not-installed) ;;
    *) apt purge brisklane > "$out/purge.log" 2>&1 || { cat "$out/purge.log"; return 1; } ;;
    esac
}
purge  # a package left by an earlier interrupted run

(cd "$build" && cpack -G DEB -B "$out/pkg") > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/pkg/brisklane_*.deb)
dpkg-deb -I "$deb" > "$out/info.txt"
dpkg-deb -c "$deb" > "$out/contents.txt"
fail=0
for f in ./usr/games/brisklane ./usr/share/games/brisklane/Brisklane.bin \
         ./usr/share/applications/io.github.brisklane.Brisklane.desktop \
         ./usr/share/metainfo/io.github.brisklane.Brisklane.metainfo.xml \
         ./usr/share/icons/hicolor/256x256/apps/io.github.brisklane.Brisklane.png \
         ./usr/share/man/man6/brisklane.6.gz ./usr/share/doc/brisklane/copyright \
         ./usr/share/games/brisklane/screenshots/menu.png; do
    grep -q " $f\$" "$out/contents.txt" || { echo "not in the package: $f"; fail=1; }
done
grep -q "^ Depends:.*libsdl2-2.0-0" "$out/info.txt" || { echo "no dependency on the SDL library:"; cat "$out/info.txt"; fail=1; }
grep -q "^ Section: games" "$out/info.txt" || { echo "not in section games"; fail=1; }
[ "$fail" -eq 0 ] || exit 1

# Paths of the package that exist before it is installed (shared directories).
sed 's/.* \.\(\/[^ ]*\)$/\1/; s:/$::' "$out/contents.txt" | grep -v '^$' > "$out/paths.txt"
while read -r p; do [ -e "$p" ] && echo "$p"; done < "$out/paths.txt" > "$out/before.txt" || true

cp "$deb" "$out/"
(cd "$out" && apt install --no-install-recommends "./$(basename "$deb")") > "$out/install.log" 2>&1 ||
    { cat "$out/install.log"; exit 1; }
[ -x /usr/games/brisklane ] || { echo "/usr/games/brisklane not installed"; purge; exit 1; }

# The installed game, started from elsewhere, finds its pack in /usr/share/games/brisklane.
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/data" BRISKLANE_STATE_FILE="$out/state.txt"
rc=0
(cd / && xvfb-run -a -s "-screen 0 1024x768x24" sh -eu -c '
out=$1 state=$out/state.txt
fail() { echo "FAILED: $*" >> "$out/steps.log"; kill $pid 2>/dev/null || true; exit 1; }
. "$2"
/usr/games/brisklane > "$out/game.log" 2>&1 &
pid=$!
win=$(xdotool search --sync --name "^Brisklane\$" | head -n 1)
waitfor "^state 4 " 30
waitfor "^screen ChoosePlayer" 10
xdotool type --window "$win" --delay 60 "Packager"; sleep 0.3
xdotool key --window "$win" Return
waitfor " profile PACKAGER" 10
echo "menu reached" >> "$out/steps.log"
refindwin || true
# The chooser may still be fading out when the first press comes: press Exit
# until the game has gone, for at most 30 s.
i=0
while kill -0 $pid 2>/dev/null; do
    [ $i -lt 30 ] || fail "the game did not quit after Exit"
    press MainMenu/bMenuExit; sleep 1; i=$((i + 1))
done
rc=0
wait $pid || rc=$?
echo "$rc" > "$out/exit.txt"
' sh "$out" "$drive") || rc=$?
if [ "$rc" -ne 0 ] || [ "$(cat "$out/exit.txt" 2>/dev/null)" != 0 ]; then
    echo "the installed game did not reach its menu and quit with 0 (exit: $(cat "$out/exit.txt" 2>/dev/null))"
    cat "$out/steps.log" 2>/dev/null; tail -n 20 "$out/game.log"; fail=1
fi

purge || fail=1
case $(dpkg-query -W -f='${db:Status-Status}' brisklane 2>/dev/null || true) in
"" | not-installed) ;;
*) echo "brisklane still known to dpkg after purge"; fail=1 ;;
esac
while read -r p; do
    if [ -e "$p" ] && ! grep -qx "$p" "$out/before.txt"; then echo "left behind: $p"; fail=1; fi
done < "$out/paths.txt"
[ "$fail" -eq 0 ] && echo "built $(basename "$deb"), installed, reached the menu, quit with 0, purged without leftovers"
exit "$fail"
