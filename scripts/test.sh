#!/bin/sh
# Installs what is missing, checks the sources' format, builds, and checks
# everything:
#   build/       the normal build, checked by clang-tidy, and its tests;
#   build-asan/  AddressSanitizer + UBSan, all the tests again;
#   build-tsan/  ThreadSanitizer, the suites that run threads (label tsan);
#   build-web/   the browser build, played in headless Chromium.
# The normal build's end-to-end tests spend most of their time waiting on a
# display, so clang-tidy and the next builds run beside them at the lowest CPU
# priority; their output is shown when they end. BRISKLANE_WEB=0 leaves the web step out.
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
web=${BRISKLANE_WEB:-1}

started=$(date +%s)
stage() { echo "== $* (at $(($(date +%s) - started)) s)"; }

# Steps run in the background at the lowest priority, each in a process group
# of its own so that a failing run stops them; `joined NAME` waits for one and
# shows its output.
logs=$(mktemp -d)
stop_beside() {
    for f in "$logs"/*.pid; do
        [ -f "$f" ] && kill -- "-$(cat "$f")" 2>/dev/null || true
    done
    rm -rf "$logs"
}
trap stop_beside EXIT
trap "exit 130" INT TERM
beside() {
    name=$1
    shift
    setsid nice -n 19 sh -c "$*" >"$logs/$name" 2>&1 &
    echo $! >"$logs/$name.pid"
    stage "$name: started beside"
}
joined() {
    name=$1
    status=0
    wait "$(cat "$logs/$name.pid")" || status=$?
    rm -f "$logs/$name.pid"
    cat "$logs/$name"
    if [ "$status" -ne 0 ]; then
        stage "$name: failed"
        exit "$status"
    fi
    stage "$name: done"
}

stage "format"
./scripts/format.sh

stage "normal build"
cmake -S . -B build -G Ninja -DBRISKLANE_WERROR=$werror
cmake --build build -j "$jobs"

beside tidy-and-asan-build "
    set -e
    ./scripts/tidy.sh build
    cmake -S . -B build-asan -G Ninja -DBRISKLANE_SANITIZE=ON -DBRISKLANE_BENCH=OFF -DBRISKLANE_WERROR=$werror
    cmake --build build-asan -j $jobs"
# The web libraries are built once into a cache outside the clone
# (scripts/web-deps.sh, about ten minutes on two cores, again only when that
# script changes).
[ "$web" = 0 ] || beside web-build ./scripts/web.sh
stage "normal tests"
ctest --test-dir build --output-on-failure -j "$jobs"
joined tidy-and-asan-build
[ "$web" = 0 ] || joined web-build

# The sanitizer builds' tests run alone: several of them time a start or a
# first frame, which the slower sanitized game misses under a build's load.
stage "AddressSanitizer tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Only the threaded suites' programs and the libraries they link.
stage "ThreadSanitizer build"
cmake -S . -B build-tsan -G Ninja -DBRISKLANE_TSAN=ON -DBRISKLANE_BENCH=OFF -DBRISKLANE_WERROR=$werror
cmake --build build-tsan -j "$jobs" --target test_lang test_shell test_canvas brisklane-soak

# The data pack is the same in every build: the normal build's is used rather
# than packing again.
stage "ThreadSanitizer tests"
cp build/Brisklane.bin build-tsan/Brisklane.bin
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/scripts/tsan.supp" \
  ctest --test-dir build-tsan -L tsan --output-on-failure -j "$jobs"

if [ "$web" != 0 ]; then
    stage "browser play test"
    sh tests/web/play.sh build-web
fi
stage "all checks passed"
