#!/usr/bin/env bash
# Makes docs/languages.png: for each of the ten languages the options panel (scrolled to its end)
# and the game-over panel, from headless screenshots of the Release build.
# Usage: tools/language-sheet.sh [output.png]   (needs imagemagick; run ./play --version first)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=./build-release/rps-arena
out=${1:-docs/languages.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tiles=()
for lang in English Russian Turkish Spanish French German Italian Japanese Korean ChineseSimplified; do
  "$bin" --headless --lang "$lang" --seed 3 --frames 200 --click "Settings Button@5" \
    --scroll "Options Scroll@40" --screenshot "$work/options.png" --prefs "$work/$lang-a.json" \
    >/dev/null 2>&1
  "$bin" --headless --lang "$lang" --seed 3 --frames 300 --count 1 --area 4 \
    --screenshot "$work/over.png" --prefs "$work/$lang-b.json" >/dev/null 2>&1
  convert \( "$work/options.png" -resize 300x533 \) \
    \( "$work/over.png" -crop 800x860+140+470 +repage -resize 300x323 \) -append "$work/$lang.png"
  tiles+=(-label "--lang $lang" "$work/$lang.png")
done
montage "${tiles[@]}" -tile 5x2 -geometry +6+6 -background '#1b1f27' -fill '#e8ebf2' \
  -pointsize 22 -font DejaVu-Sans -depth 8 "$out"
echo "wrote $out"
