#!/usr/bin/env bash
# Makes the banner (banner.jpg) and the icon (mainicon.ico) with ImageMagick.
# Output is committed; run this again only to change the art.
#   banner: baseline JFIF 1.01 JPEG, 400 x 170, YCbCr 2x2 subsampled, 72 dpi, exactly 12,992 bytes
#   icon:   one 32 x 32 image in 16 colours
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert # the real ImageMagick, not a stand-in earlier on PATH
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
target=12992
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Dark-blue clouds: seeded plasma, so the picture is the same on every run.
$convert -seed 1999 -size 400x170 plasma:'#0a1a4a'-'#000818' -blur 0x3 \
  -fill '#071040' -colorize 35% "$work/clouds.png"
$convert "$work/clouds.png" \
  -font "$font" -fill '#1ec81e' -stroke '#0b5a0b' -strokewidth 2 -pointsize 76 \
  -gravity north -annotate +0+18 'Kolvane' \
  -stroke none -fill '#35d835' -pointsize 14 -annotate +0+126 'THE RIGHT SIZE FOR EVERY BATTLEFIELD' \
  "$work/banner.png"

# Encode, then pad with a comment segment to the exact size the window's picture has.
encode() { # quality comment-length
  local comment=""
  [ "$2" -gt 0 ] && comment=$(yes 'Kolvane banner' | head -c "$2")
  $convert "$work/banner.png" -strip -interlace none -sampling-factor 2x2,1x1,1x1 \
    -units PixelsPerInch -density 72 -quality "$1" ${comment:+-set comment "$comment"} "jpeg:$work/banner.jpg"
  stat -c %s "$work/banner.jpg"
}
quality=90
while [ "$(encode $quality 0)" -gt $((target - 64)) ]; do quality=$((quality - 1)); done
bare=$(encode $quality 0)
size=$(encode $quality $((target - bare - 4)))
[ "$size" -eq $target ] || { echo "banner is $size bytes, not $target" >&2; exit 1; }
cp "$work/banner.jpg" banner.jpg

# Icon: the mark alone, a green K on the dark blue.
$convert -size 32x32 xc:'#000850' -font "$font" -fill '#20c020' -pointsize 30 -gravity center \
  -annotate +0+1 'K' -dither None -colors 16 -type Palette -depth 4 "$work/icon.bmp"
$convert "$work/icon.bmp" -colors 16 ico:mainicon.ico
echo "banner.jpg: $(stat -c %s banner.jpg) bytes (quality $quality); mainicon.ico: $(stat -c %s mainicon.ico) bytes"
