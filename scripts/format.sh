#!/bin/sh
# Checks that the C++ sources follow .clang-format; with --fix, formats them.
#   scripts/format.sh [--fix]
set -eu
cd "$(dirname "$0")/.."
format=$(command -v clang-format || command -v clang-format-14 || true)
[ -n "$format" ] || { echo "format: clang-format is not installed (scripts/setup.sh installs it)" >&2; exit 2; }
if [ "${1:-}" = --fix ]; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" -i
    exit 0
fi
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run -Werror; then
    echo "format: the files above do not follow .clang-format; scripts/format.sh --fix formats them" >&2
    exit 1
fi
echo "format: every source follows .clang-format"
