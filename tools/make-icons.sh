#!/usr/bin/env bash
# Cuts the octagon emblem out of the game's logo (dat/logo.png) and writes the desktop icons in
# the sizes desktops ask for into dist/icons/. Black, see-through in the game, is see-through
# here too; dist/windows/tervik.ico gathers them for Windows. Needs ImageMagick.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/dist/icons"
# The emblem's square in the logo (found with: convert dat/logo.png -crop 250x95+0+0 -trim info:).
emblem=82x82+84+7
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$out/${size}x${size}"
    convert "$root/dat/logo.png" -crop "$emblem" +repage -alpha set -fuzz 3% -transparent black \
        -filter Lanczos -resize "${size}x${size}" -strip \
        -define png:exclude-chunks=date,time "PNG32:$out/${size}x${size}/org.example.Tervik.png"
done
# Windows takes one .ico holding the sizes its shell, taskbar and Start menu use.
convert "$out"/{16,24,32,48,64,128,256}x*/org.example.Tervik.png \
    "$root/dist/windows/tervik.ico"
# The browser's installed app: the emblem on see-through at 192 and 512 px, and a maskable one
# whose emblem keeps to the middle 70 % on the page's black, so a launcher's circle or rounded
# square never cuts into it.
web="$root/dist/web"
for size in 192 512; do
    convert "$root/dat/logo.png" -crop "$emblem" +repage -alpha set -fuzz 3% -transparent black \
        -filter Lanczos -resize "${size}x${size}" -strip \
        -define png:exclude-chunks=date,time "PNG32:$web/icon-$size.png"
    inner=$((size * 70 / 100))
    convert "$root/dat/logo.png" -crop "$emblem" +repage -filter Lanczos \
        -resize "${inner}x${inner}" -background black -gravity center -extent "${size}x${size}" \
        -alpha off -strip -define png:exclude-chunks=date,time "PNG24:$web/icon-maskable-$size.png"
done
