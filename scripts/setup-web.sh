#!/bin/sh
# Installs whatever is missing of the web build and its browser test:
# the wasm toolchain, a headless browser, and the source list the web
# dependencies are built from. Safe to run again.
set -eu

PACKAGES="emscripten chromium python3 tcl dpkg-dev xz-utils"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

# Source packages come from the same archive as the binary ones.
SRCLIST=/etc/apt/sources.list.d/brisklane-src.sources
need_update=""
if [ ! -f "$SRCLIST" ]; then
    $SUDO tee "$SRCLIST" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    need_update=1
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

# npm may come with a newer nodejs from elsewhere; only ask for Debian's when absent.
if ! command -v npm >/dev/null 2>&1; then
    missing="$missing npm"
fi

export DEBIAN_FRONTEND=noninteractive
if [ -n "$missing" ] || [ -n "$need_update" ]; then
    $SUDO apt-get update -q
fi
if [ -n "$missing" ]; then
    echo "setup-web: installing$missing"
    # shellcheck disable=SC2086
    $SUDO apt-get install -y --no-install-recommends $missing
fi
