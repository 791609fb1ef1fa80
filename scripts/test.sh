#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite twice:
# a normal build in build/ (checked by clang-tidy before its tests) and an
# AddressSanitizer + UBSan build in build-asan/;
# then the web build in build-web/ and its browser test.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
# Typing names is also tested under a Turkish locale (its dotted and dotless i).
if ! locale -a 2>/dev/null | grep -qix 'tr_TR\.utf-\?8'; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
fi
jobs=$(nproc 2>/dev/null || echo 2)
# In CI a warning fails the build.
werror=OFF
[ "${CI:-}" = true ] && werror=ON

cmake -S . -B build -G Ninja -DBRISKLANE_WERROR=$werror
cmake --build build -j "$jobs"
./scripts/tidy.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DBRISKLANE_SANITIZE=ON -DBRISKLANE_BENCH=OFF -DBRISKLANE_WERROR=$werror
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The web build, played in headless Chromium. Its libraries are built once
# into a cache outside the clone (scripts/web-deps.sh, about ten minutes on
# two cores, again only when that script changes); BRISKLANE_WEB=0 leaves
# the step out.
if [ "${BRISKLANE_WEB:-1}" != 0 ]; then
    ./scripts/web.sh
    sh tests/web/play.sh build-web
fi
