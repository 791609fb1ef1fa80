#!/bin/sh
# Builds the game for the browser into build-web/web/: installs what is
# missing, builds the web libraries once (scripts/web-deps.sh, cached), makes
# the data pack with a desktop build in build/, then the page.
# Serve it with: python3 build-web/web/serve.py
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/setup-web.sh
deps=$(./scripts/web-deps.sh)
jobs=$(nproc 2>/dev/null || echo 2)

# The pack is made by the desktop tools.
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja
fi
cmake --build build -j "$jobs" --target pack

export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRISKLANE_WEB_DEPS="$deps" -DBRISKLANE_PACK="$(pwd)/build/Brisklane.bin" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" >/dev/null
cmake --build build-web -j "$jobs"
echo "web: build-web/web/ is ready; serve it with: python3 build-web/web/serve.py"
