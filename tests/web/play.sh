#!/bin/sh
# The web build played in headless Chromium (play.mjs), then its screenshots
# checked: each step shows many colours and differs from the one before.
#   tests/web/play.sh <build-web folder>
# Screenshots and logs land in <build-web folder>/play/.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out=$build/play
node=$build/test-node

# playwright-core, as locked, drives the system's Chromium.
if ! cmp -s "$here/package-lock.json" "$node/package-lock.json" 2>/dev/null || [ ! -d "$node/node_modules" ]; then
    rm -rf "$node"
    mkdir -p "$node"
    cp "$here/package.json" "$here/package-lock.json" "$node/"
    (cd "$node" && npm ci --no-audit --no-fund --loglevel=error)
fi
cp "$here/play.mjs" "$node/play.mjs"
node "$node/play.mjs" "$build/web" "$out"

fail=0
colours() { /usr/bin/convert "$1" -format '%k' info:; }
prev=
for shot in 1-first-player 2-menu 3-board 4-chains 5-paused 6-menu-again 7-reloaded; do
    n=$(colours "$out/$shot.png")
    [ "$n" -ge 200 ] || { echo "$shot is nearly blank ($n colours)"; fail=1; }
    if [ -n "$prev" ]; then
        d=$(/usr/bin/compare -metric AE "$out/$prev.png" "$out/$shot.png" null: 2>&1 || true)
        [ "${d%% *}" != 0 ] || { echo "$shot looks like $prev"; fail=1; }
    fi
    prev=$shot
done
[ "$fail" -eq 0 ] && echo "screenshots in $out"
exit "$fail"
