#!/bin/sh
# Makes the program icon res/pondglass.png (48 x 48, RGBA) from the sample
# photo res/sample.png: the cat at 40 x 32 with a 2-pixel gap and a 14-row
# mirror image below that fades from 40 % opacity to nothing, on a
# transparent ground -- the program's own effect in miniature. Needs
# ImageMagick.
#   sh res/make-icon.sh
set -eu
here=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/convert "$here/sample.png" -resize 40x32! "$tmp/cat.png"
/usr/bin/convert "$tmp/cat.png" -flip -crop 40x14+0+0 +repage \
    \( -size 40x14 gradient:'gray(40%)-black' \) -alpha off \
    -compose CopyOpacity -composite "$tmp/mirror.png"
/usr/bin/convert -size 48x48 xc:none \
    "$tmp/cat.png" -geometry +4+0 -composite \
    "$tmp/mirror.png" -geometry +4+34 -composite \
    -strip -define png:color-type=6 "PNG32:$here/pondglass.png"
