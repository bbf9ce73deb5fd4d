#!/usr/bin/env bash
# Draws the sound finder's face and its button pictures into assets/finder/, once, with
# ImageMagick. The build embeds the stored images; run this again only to change the artwork.
# Usage: tools/finder_art/draw_finder_art.sh [OUT_DIR]
set -euo pipefail
out=${1:-$(dirname "$0")/../../assets/finder}
mkdir -p "$out"

# 24-bit bitmaps for the face and the 20 x 20 buttons, GIFs where parts are transparent.
bmp() { convert "$@" -alpha off -type TrueColor "BMP3:$out/$name.bmp"; }
gif() { convert "$@" "$out/$name.gif"; }

# The face (the window's Picture1): an orange-yellow rounded rectangle on white; white is cut
# away from the window.
name=FormBuscar bmp -size 220x130 xc:white -fill 'rgb(255,204,0)' -stroke 'rgb(224,160,0)' -strokewidth 2 \
    -draw 'roundrectangle 1,1 218,128 22,22'

# The tone marks, drawn in a 20 x 20 square: none, level bar, rising, falling-rising, falling.
marks=("" "line 4,7 16,7" "line 5,15 15,5" "polyline 4,5 10,15 16,5" "line 5,5 15,15")
tone() { # name, ground, mark colour, tone
    local mark=${marks[$4]}
    if [ -z "$mark" ]; then
        name=$1 bmp -size 20x20 "xc:$2"
    else
        name=$1 bmp -size 20x20 "xc:$2" -fill none -stroke "$3" -strokewidth 2 -draw "$mark"
    fi
}
for n in 0 1 2 3 4; do
    tone "Tono$n" white black "$n"
    tone "TonoMove$n" 'rgb(255,74,74)' black "$n"
    tone "Picture$n" 'rgb(102,255,255)' 'rgb(255,0,0)' "$n"
done

# The ü key: two dots side by side.
dots() { name=$1 bmp -size 20x20 "xc:$2" -fill "$3" -stroke none -draw 'circle 6,10 6,7.5' -draw 'circle 14,10 14,7.5'; }
dots UuQor 'rgb(204,204,204)' black
dots UUQor1 'rgb(255,0,0)' white
dots UUmove 'rgb(255,74,74)' black

# The play picture: a disc with a right-pointing triangle, transparent outside the disc.
play() { # name, disc colour, extra drawing
    name=$1 gif -size 29x29 xc:none -fill "$2" -stroke 'rgb(96,96,96)' -strokewidth 1 -draw 'circle 14,14 14,1' \
        -fill 'rgb(48,48,48)' -stroke none -draw 'polygon 10,8 21,14 10,20' "${@:3}"
}
play Image1 'rgb(192,192,192)'
play Image2 'rgb(192,192,192)' -draw 'polygon 18,19 23,22 18,25'
play Image3 'rgb(0,160,160)'

# The close picture: a white X on a rounded square.
close() {
    name=$1 gif -size 20x20 xc:none -fill "$2" -stroke none -draw 'roundrectangle 0,0 19,19 5,5' \
        -stroke white -strokewidth 2.5 -draw 'line 6,6 13,13' -draw 'line 13,6 6,13'
}
close CerrarEnd 'rgb(255,0,0)'
close CerrarEndmove 'rgb(255,76,76)'
close CerrarEnddown 'rgb(204,0,0)'
