#!/bin/sh
# Installs whatever is missing of the build, test and content tool set.
# Safe to run again: when everything is present it changes nothing.
set -eu

PACKAGES="
cmake ninja-build g++ clang clang-tidy clang-format libclang-rt-14-dev pkg-config
libsdl2-dev libsqlite3-dev libfreetype-dev libfontconfig-dev
fonts-liberation fonts-dejavu-core
libpng-dev libjpeg62-turbo-dev zlib1g-dev
libopenmpt-dev libvorbis-dev
libcairo2-dev libpixman-1-dev
libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth xdotool imagemagick sox libsox-fmt-base
appstream desktop-file-utils dpkg-dev file locales
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "setup: installing$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing
