#!/usr/bin/env bash
# Renders the icon files that are kept in the repository from their two
# sources: the 32 x 32, 16-colour program icon (ui/resources/mirvola.xpm) and
# the scalable drawing (mirvola.svg). Run by hand after changing either.
# The program's window icon embeds the PNGs (ui/resources/mirvola.qrc).
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null && command -v convert >/dev/null && command -v png2icns >/dev/null || {
    echo "needs librsvg2-bin, imagemagick and icnsutils" >&2
    exit 1
}
convert ../../ui/resources/mirvola.xpm -colors 16 PNG8:mirvola-32.png
for size in 16 48 64 128 256 512; do
    rsvg-convert -w "$size" -h "$size" mirvola.svg -o "mirvola-$size.png"
done
convert mirvola-16.png mirvola-32.png mirvola-48.png mirvola-256.png mirvola.ico
png2icns mirvola.icns mirvola-16.png mirvola-32.png mirvola-48.png mirvola-128.png mirvola-256.png mirvola-512.png >/dev/null
rm mirvola-512.png
