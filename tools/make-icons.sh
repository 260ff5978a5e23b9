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
