#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite twice:
# a normal build in build/ and an AddressSanitizer + UBSan build in build-asan/;
# then the web build in build-web/ and its browser test.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DBRISKLANE_SANITIZE=ON -DBRISKLANE_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The web build, played in headless Chromium. Its libraries are built once
# into a cache outside the clone (scripts/web-deps.sh).
./scripts/web.sh
sh tests/web/play.sh build-web
