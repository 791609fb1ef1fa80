#!/bin/sh
# The AppStream metainfo and the desktop entry pass their validators without
# errors or warnings (informational hints are shown but allowed), the ids and
# names agree, and every screenshot the metainfo names is shipped.
set -eu
metainfo=$1
desktop=$2
shots=$3
fail=0

out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || { echo "$out"; echo "appstreamcli failed"; exit 1; }
echo "$out"
if echo "$out" | grep -q '^[EW]:'; then echo "appstreamcli reports errors or warnings"; fail=1; fi

out=$(desktop-file-validate "$desktop" 2>&1) || fail=1
[ -z "$out" ] || { echo "$out"; echo "desktop-file-validate complains"; fail=1; }

id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$(basename "$desktop")" = "$id.desktop" ] || { echo "desktop file $(basename "$desktop") does not match id $id"; fail=1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || { echo "launchable is not $id.desktop"; fail=1; }
grep -q "^Icon=$id\$" "$desktop" || { echo "the desktop entry's icon is not $id"; fail=1; }

n=0
for url in $(sed -n 's:.*<image[^>]*>\(.*\)</image>.*:\1:p' "$metainfo"); do
    n=$((n + 1))
    case $url in https://*) ;; *) echo "screenshot is not an https address: $url"; fail=1 ;; esac
    f="$shots/$(basename "$url")"
    [ -f "$f" ] || { echo "screenshot $url is not shipped ($f missing)"; fail=1; continue; }
    size=$(/usr/bin/identify -format '%wx%h' "$f" 2>/dev/null || file -b "$f")
    grep -q "width=\"${size%x*}\" height=\"${size#*x}\">$url<" "$metainfo" || { echo "$f is $size, not what the metainfo says"; fail=1; }
done
[ "$n" -ge 1 ] || { echo "no screenshots named"; fail=1; }
[ "$fail" -eq 0 ] && echo "metainfo and desktop entry valid; $n screenshots shipped"
exit "$fail"
