#!/bin/sh
# Regenerates the picture fixtures of the image tests with ImageMagick.
# Each picture X comes with X.rgba: what ImageMagick itself decodes from it
# (8-bit R, G, B, A per pixel, rows top-down), the reference the tests
# compare our decoders against.
set -eu
cd "$(dirname "$0")"
C=/usr/bin/convert

ref() { $C "$1" -depth 8 rgba:"$2"; }

# A colourful source: 200 colours, mixed gradients and shapes.
$C -size 29x37 gradient:'#ff3010-#10a0f0' \
   \( -size 29x37 gradient:'#20ff40-#8000c0' -rotate 90 -resize 29x37! \) \
   -compose Multiply -composite \
   -fill '#ffee00' -draw 'circle 14,18 14,8' -fill '#102030' -draw 'rectangle 3,25 25,29' \
   -colors 200 +dither src.png

# GIF twins: plain and interlaced.
$C src.png -interlace none plain.gif
$C src.png -interlace GIF interlaced.gif
ref plain.gif plain.rgba

# Transparency: a red disc on nothing.
$C -size 21x19 xc:none -fill '#d02020' -draw 'circle 10,9 10,2' -fill '#2040d0' -draw 'point 0,0' trans.gif
ref trans.gif trans.rgba

# Animation: three differently coloured frames; only the first is shown.
$C -size 16x12 xc:'#c03030' -fill '#ffffff' -draw 'rectangle 2,2 6,9' \
   \( -size 16x12 xc:'#30c030' \) \( -size 16x12 xc:'#3030c0' \) -loop 0 -delay 10 anim.gif
$C 'anim.gif[0]' -depth 8 rgba:anim.rgba

# Local colour table: the plain GIF with its colour table moved behind the
# image descriptor and a global table of black left in its place.
python3 - <<'PY'
data = open("plain.gif", "rb").read()
flags = data[10]
assert flags & 0x80, "plain.gif has a global colour table"
n = 3 * (1 << ((flags & 7) + 1))
table = data[13:13 + n]
rest = data[13 + n:]
pos = 0
# Skip extensions up to the image descriptor.
while rest[pos] == 0x21:
    pos += 2
    while rest[pos]:
        pos += rest[pos] + 1
    pos += 1
assert rest[pos] == 0x2C
desc = bytearray(rest[pos:pos + 10])
desc[9] = (desc[9] & 0x40) | 0x80 | (flags & 7)
out = data[:13] + bytes(n) + rest[:pos] + bytes(desc) + table + rest[pos + 10:]
open("local.gif", "wb").write(out)
PY

# PNG kinds.
$C src.png -colorspace Gray -type Grayscale -define png:color-type=0 -depth 8 grey.png
ref grey.png grey.rgba
$C -size 17x13 gradient:white-black \( -size 17x13 gradient:none-white -alpha extract \) \
   -alpha off -compose CopyOpacity -composite -define png:color-type=4 -depth 8 greyalpha.png
ref greyalpha.png greyalpha.rgba
$C trans.gif -define png:color-type=3 PNG8:palette.png
ref palette.png palette.rgba
$C src.png \( -size 29x37 gradient:white-none \) -compose CopyOpacity -composite -depth 16 PNG64:rgba16.png
ref rgba16.png rgba16.rgba
$C src.png -depth 8 PNG24:rgb.png
ref rgb.png rgb.rgba

# JPEG kinds.
$C src.png -quality 92 colour.jpg
ref colour.jpg colour.rgba
$C src.png -colorspace Gray -quality 92 grey.jpg
ref grey.jpg greyjpg.rgba
$C src.png -quality 85 -interlace JPEG progressive.jpg
ref progressive.jpg progressive.rgba

# Masks: black keeps opaque, white makes transparent, a small stripe tiles.
$C -size 29x37 xc:black mask-black.png
$C -size 29x37 xc:white mask-white.png
$C -size 3x2 xc:black -fill white -draw 'point 1,0' -fill '#808080' -draw 'point 2,1' mask-tile.png

# Noise in 256 colours: fills the LZW table, 12-bit codes and clear codes.
$C -size 100x80 gradient:red-cyan -seed 11 +noise Random -colors 256 +dither noise.gif
ref noise.gif noise.rgba

rm -f src.png
