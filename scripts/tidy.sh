#!/bin/sh
# Runs clang-tidy (checks in .clang-tidy) over every translation unit of src/
# and tools/ listed in BUILD_DIR/compile_commands.json, BUILD_DIR defaulting
# to build. Sources the build generates are left out. Prints each finding
# once, with its header under src/ rather than the build tree's include link,
# and fails when there is any.
#   scripts/tidy.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
root=$(pwd -P)
build=${1:-build}
[ -d "$build" ] || { echo "tidy: no build directory $build" >&2; exit 2; }
build=$(cd "$build" && pwd -P)
db="$build/compile_commands.json"
[ -f "$db" ] || { echo "tidy: no $db; configure with cmake first" >&2; exit 2; }
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
[ -n "$tidy" ] || { echo "tidy: clang-tidy is not installed (scripts/setup.sh installs it)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CMake writes one "file" line per entry.
sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$db" | sort -u |
    grep -E "^$root/(src|tools)/.*\.(c|cc|cpp)$" | grep -v "^$build/" >"$work/files" || true
count=$(wc -l <"$work/files")
[ "$count" -gt 0 ] || { echo "tidy: no source of src/ or tools/ in $db" >&2; exit 2; }

jobs=$(nproc 2>/dev/null || echo 2)
echo "tidy: $count files, $jobs at a time"
status=0
# Each file in a process of its own, its report written whole when it ends.
xargs -P "$jobs" -I{} sh -c '"$1" -p "$2" --quiet "$3" >"$4/$(echo "$3" | tr / _).out" 2>&1' _ \
    "$tidy" "$build" {} "$work" <"$work/files" || status=1

# A header's findings come once from every file that includes it: keep the
# first of each, named by its path in the source tree.
sed -i "s|^$build/src/include/[^/]*/|$root/src/|" "$work"/*.out
awk '
    FNR == 1 { keep = 1 }
    /^[0-9]+ .*generated\.$/ { next }
    /^[^ ].*:[0-9]+:[0-9]+: (warning|error): / { keep = !seen[$0]++; found += keep }
    keep { print }
    END { print found + 0 > "/dev/stderr" }
' "$work"/*.out >"$work/report" 2>"$work/found"
found=$(cat "$work/found")
cat "$work/report"
if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    echo "tidy: $found findings" >&2
    exit 1
fi
echo "tidy: no findings"
