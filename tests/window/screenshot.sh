#!/bin/sh
# Runs the window demo on a virtual display (white root window), takes a
# screenshot and checks that the test picture shows, unscaled, between two
# black letterbox bars of the 1000 x 600 window.
set -eu
demo=$1
out=$2
mkdir -p "$out"
rm -f "$out/shot.png" "$out/demo.txt"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
# Sound goes to a file through SDL's disk driver, so the chime can be checked.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/sound.raw"
xvfb-run -a -s "-screen 0 1280x1024x24 -wr" sh -c \
    "'$demo' --seconds 4 --resize 1000x600 > '$out/demo.txt' & sleep 2.5; /usr/bin/import -window root '$out/shot.png'; wait"

line=$(grep "^window " "$out/demo.txt") || { echo "demo reported no window"; exit 1; }
read -r word X Y W H <<EOF
$line
EOF
grep -q "^sound playing" "$out/demo.txt" || { echo "demo played no sound"; exit 1; }
if command -v sox >/dev/null 2>&1; then
    rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$out/sound.raw" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
    awk -v r="$rms" 'BEGIN { exit !(r > 0.01) }' || { echo "the chime is silent (RMS $rms)"; exit 1; }
fi
[ "$word" = window ] || { echo "unexpected demo output: $word"; exit 1; }
[ "$W" -eq 1000 ] && [ "$H" -eq 600 ] || { echo "window is ${W}x$H, not 1000x600"; exit 1; }

pixel() {
    /usr/bin/convert "$out/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}

fail=0
expect() {  # expect NAME X Y COLOUR
    got=$(pixel "$2" "$3")
    if [ "$got" != "$4" ]; then
        echo "$1 at ($2,$3): expected $4, got $got"
        fail=1
    fi
}

# The picture is 800 x 600 at scale 1, 100 pixels in from the left.
px=$((X + 100))
expect "left bar" $((X + 50)) $((Y + 300)) "#000000"
expect "right bar" $((X + 950)) $((Y + 300)) "#000000"
expect "red corner" $((px + 50)) $((Y + 50)) "#FF0000"
expect "green corner" $((px + 750)) $((Y + 50)) "#00FF00"
expect "blue corner" $((px + 50)) $((Y + 550)) "#0000FF"
expect "yellow corner" $((px + 750)) $((Y + 550)) "#FFFF00"
expect "grid line" $((px + 400)) $((Y + 125)) "#FFF3D6"
expect "outside the window" $((X - 10)) $((Y + 300)) "#FFFFFF"
[ $fail -eq 0 ] && echo "screenshot shows the picture and its letterbox bars"
exit $fail
