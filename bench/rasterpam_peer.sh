#!/usr/bin/env bash
# Whole-process time of rasterpam against a peer program doing the same work,
# run by turns on one core, with medians:
#   a large baseline JPEG (4:2:0 q90) to PAM against djpeg -nosmooth to PPM
#   (no fancy upsampling, as the library reads), and
#   a wide RGB Deflate TIFF (64-row strips) to PAM against tiffcp -c none.
#   rasterpam_peer.sh RASTERPAM [RUNS] [CORE] [SIZE]
# The pictures are a fractal plasma tile repeated, made in a private folder.
set -euo pipefail
rasterpam=${1:?usage: rasterpam_peer.sh RASTERPAM [RUNS] [CORE] [SIZE]}
runs=${2:-7} core=${3:-0} size=${4:-8000}
work=$(mktemp -d "${TMPDIR:-/tmp}/rasterpam-peer-XXXXXX")
trap 'rm -rf "$work"' EXIT
convert -seed 3 -size 1000x1000 plasma:fractal -blur 0x1 -depth 8 "$work/tile.ppm"
convert -size "${size}x${size}" "tile:$work/tile.ppm" -depth 8 "$work/big.ppm"
cjpeg -quality 90 -sample 2x2 -outfile "$work/big.jpg" "$work/big.ppm"
convert -size "$((size * 3 / 2))x$((size / 2))" "tile:$work/tile.ppm" -depth 8 -compress zip \
  -define tiff:rows-per-strip=64 -define tiff:predictor=1 "$work/wide.tif"
rm -f "$work/big.ppm"
seconds() { /usr/bin/time -f %e -o "$work/t" taskset -c "$core" "$@" > /dev/null 2>&1; cat "$work/t"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
compare() {
  local name=$1 ours=() theirs=()
  shift
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
      ours+=("$(seconds "$rasterpam" "$ours_in" "$work/out.pam")")
      theirs+=("$(seconds "$@")")
    else
      theirs+=("$(seconds "$@")")
      ours+=("$(seconds "$rasterpam" "$ours_in" "$work/out.pam")")
    fi
  done
  local o t
  o=$(printf '%s\n' "${ours[@]}" | median)
  t=$(printf '%s\n' "${theirs[@]}" | median)
  echo "$name: rasterpam ${o} s, $1 ${t} s (medians of $runs, by turns, core $core), speed $(awk -v o="$o" -v t="$t" 'BEGIN { printf "%.2f", t / o }')"
  echo "  rasterpam: ${ours[*]}"
  echo "  $1: ${theirs[*]}"
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
ours_in=$work/big.jpg compare "JPEG ${size}x${size}" djpeg -nosmooth -outfile "$work/out.ppm" "$work/big.jpg"
ours_in=$work/wide.tif compare "Deflate TIFF $((size * 3 / 2))x$((size / 2)) RGB" tiffcp -c none "$work/wide.tif" "$work/out.tif"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
