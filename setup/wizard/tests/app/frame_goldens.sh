#!/bin/bash
# The first page's frame (title on the band, logo, caption buttons, bottom
# line), drawn headless by the wizard in its medium folder, in English and in
# Japanese, equals its golden picture; ImageMagick reads each picture as
# 1024 x 600 with the band's teal and the bottom line's grey where they belong.
# Usage: frame_goldens.sh MEDIUM_SETUP_FOLDER GOLDEN_FOLDER [--record]
# Exit 77 (skipped) without ImageMagick.
set -u
program=$1 golden=$2 record=${3:-}
for tool in compare convert identify; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pelsetup-frame-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# frame LOCALE NAME: the first frame of a headless run in that locale.
frame() {
  local at="$work/$2"
  mkdir -p "$at/png" "$at/root" "$at/tmp"
  PEL_ROOT="$at/root" TMPDIR="$at/tmp" LC_ALL=$1 PEL_FAKE_TIME=1700000000 PEL_UI="png:$at/png" \
    timeout 60 "$program/pelsetup" >"$at/out.txt" 2>&1 || fail "$2: the wizard failed: $(cat "$at/out.txt")"
  [ -f "$at/png/frame-0000.png" ] || fail "$2: no frame"
  cp "$at/png/frame-0000.png" "$work/$2.png"
}
pixel() { convert "$1" -format "%[hex:p{$2}]" info:; }

for row in "en_US.UTF-8 frame_en" "ja_JP.UTF-8 frame_ja"; do
  set -- $row
  frame "$1" "$2"
  if [ "$record" = --record ]; then
    cp "$work/$2.png" "$golden/$2.png"
    continue
  fi
  [ "$(identify -format %wx%h "$work/$2.png")" = 1024x600 ] || fail "$2: not 1024 x 600"
  [ "$(pixel "$work/$2.png" 5,5)" = 00838D ] || fail "$2: no teal band at the top"
  [ "$(pixel "$work/$2.png" 500,599)" = CCCCCC ] || fail "$2: no grey line at the bottom"
  [ "$(pixel "$work/$2.png" 500,300)" = FFFFFF ] || fail "$2: no white page"
  differ=$(compare -metric AE "$golden/$2.png" "$work/$2.png" null: 2>&1) || fail "$2: $differ pixels differ from the golden"
done
[ "$record" = --record ] && echo "goldens recorded" || echo "frames equal their goldens"
