#!/bin/sh
# Installs what is missing, builds the game and its data pack, and starts it.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
exec build/brisklane "$@"
