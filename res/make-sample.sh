#!/bin/sh
# Makes the built-in sample photo res/sample.png: a 375 x 300 crop of the cat
# photograph chelsea.png (451 x 300, CC0, from scikit-image's sample data),
# scaled to 180 x 144, stored as 8-bit RGB (colour type 2), not interlaced,
# with no ancillary chunks. Needs ImageMagick.
#   sh res/make-sample.sh path/to/chelsea.png
set -eu
src=${1:?usage: make-sample.sh chelsea.png}
here=$(dirname "$0")
/usr/bin/convert "$src" -crop 375x300+38+0 +repage -resize 180x144! \
    -strip -define png:color-type=2 -define png:bit-depth=8 -interlace none \
    "PNG24:$here/sample.png"
