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
    awk -v root="$root/" -v build="$build/" '
        index($0, build) != 1 && (index($0, root "src/") == 1 || index($0, root "tools/") == 1) && /\.(c|cc|cpp)$/
    ' >"$work/files"
count=$(wc -l <"$work/files")
[ "$count" -gt 0 ] || { echo "tidy: no source of src/ or tools/ in $db" >&2; exit 2; }

jobs=$(nproc 2>/dev/null || echo 2)
echo "tidy: $count files, $jobs at a time"
status=0
# Each file in a process of its own, its report written whole when it ends.
# Compiler warnings stay warnings (a -Werror build would make clang's own
# warnings, which gcc does not give, fail here); the checks decide.
xargs -P "$jobs" -I{} sh -c '"$1" -p "$2" --quiet --extra-arg=-Wno-error "$3" >"$4/$(echo "$3" | tr / _).out" 2>&1' _ \
    "$tidy" "$build" {} "$work" <"$work/files" || status=1

# A header's findings come once from every file that includes it: keep the
# first of each, named by its path in the source tree rather than by the
# build tree's include link to it.
awk -v links="$build/src/include/" -v src="$root/src/" -v count="$work/found" '
    FNR == 1 { keep = 1 }
    /^[0-9]+ .*generated\.$/ { next }
    index($0, links) == 1 { rest = substr($0, length(links) + 1); sub(/^[^\/]*\//, "", rest); $0 = src rest }
    /^[^ ].*:[0-9]+:[0-9]+: (warning|error): / { keep = !seen[$0]++; found += keep }
    keep { print }
    END { print found + 0 > count }
' "$work"/*.out >"$work/report"
found=$(cat "$work/found")
cat "$work/report"
if [ "$found" -ne 0 ]; then
    echo "tidy: $found findings" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "tidy: clang-tidy failed (see above)" >&2
    exit 1
fi
echo "tidy: no findings"
