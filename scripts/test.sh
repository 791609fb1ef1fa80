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
# into a cache outside the clone (scripts/web-deps.sh, about ten minutes on
# two cores): the step runs when that cache is complete, or when
# BRISKLANE_WEB=1 asks for it anyway; BRISKLANE_WEB=0 leaves it out.
web=${BRISKLANE_WEB:-auto}
if [ "$web" = auto ] && [ -f "$(./scripts/web-deps.sh --prefix)/.complete" ]; then
    web=1
fi
if [ "$web" = 1 ]; then
    ./scripts/web.sh
    sh tests/web/play.sh build-web
elif [ "$web" = auto ]; then
    echo "test.sh: web build left out: its libraries are not built yet (scripts/web-deps.sh builds them once; BRISKLANE_WEB=1 runs it all)"
fi
