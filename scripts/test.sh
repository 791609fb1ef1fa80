#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite twice:
# a normal build in build/ and an AddressSanitizer + UBSan build in build-asan/;
# then the threaded suites under ThreadSanitizer in build-tsan/, and the web
# build in build-web/ and its browser test.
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
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DBRISKLANE_SANITIZE=ON -DBRISKLANE_BENCH=OFF -DBRISKLANE_WERROR=$werror
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# ThreadSanitizer over the suites that run threads (label tsan: the lang,
# shell and canvas suites and the short soak runs); only their programs and
# the libraries they link are built. The data pack is the same in every
# build, so the normal build's is used rather than packing again here.
cmake -S . -B build-tsan -G Ninja -DBRISKLANE_TSAN=ON -DBRISKLANE_BENCH=OFF -DBRISKLANE_WERROR=$werror
cmake --build build-tsan -j "$jobs" --target test_lang test_shell test_canvas brisklane-soak
cp build/Brisklane.bin build-tsan/Brisklane.bin
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/scripts/tsan.supp" \
  ctest --test-dir build-tsan -L tsan --output-on-failure -j "$jobs"

# The web build, played in headless Chromium. Its libraries are built once
# into a cache outside the clone (scripts/web-deps.sh, about ten minutes on
# two cores, again only when that script changes); BRISKLANE_WEB=0 leaves
# the step out.
if [ "${BRISKLANE_WEB:-1}" != 0 ]; then
    ./scripts/web.sh
    sh tests/web/play.sh build-web
fi
