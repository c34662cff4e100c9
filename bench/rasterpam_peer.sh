#!/usr/bin/env bash
# Whole-process time of rasterpam against a peer program doing the same work,
# run by turns on one core, with medians:
#   a large baseline JPEG (4:2:0 q90) to PAM against djpeg -nosmooth to PPM
#   (no fancy upsampling, as the library reads), and
#   a wide RGB Deflate TIFF (64-row strips), without and with the horizontal
#   predictor, to PAM against tiffcp -c none (libtiff's strip loop), and
#   the same picture as an RGB PNG to PAM against png_pam_peer (a plain
#   libpng row loop beside RASTERPAM; pngtopam where there is none).
#   rasterpam_peer.sh RASTERPAM [RUNS] [CORE] [SIZE] [ONLY]
# ONLY (jpeg, deflate, predictor, png) runs that one comparison.
# The pictures are a fractal plasma tile repeated, made in a private folder.
set -euo pipefail
rasterpam=${1:?usage: rasterpam_peer.sh RASTERPAM [RUNS] [CORE] [SIZE]}
runs=${2:-7} core=${3:-2} size=${4:-8000} only=${5:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/rasterpam-peer-XXXXXX")
trap 'rm -rf "$work"' EXIT
convert -seed 3 -size 1000x1000 plasma:fractal -blur 0x1 -depth 8 "$work/tile.ppm"
convert -size "${size}x${size}" "tile:$work/tile.ppm" -depth 8 "$work/big.ppm"
cjpeg -quality 90 -sample 2x2 -outfile "$work/big.jpg" "$work/big.ppm"
convert -size "$((size * 3 / 2))x$((size / 2))" "tile:$work/tile.ppm" -depth 8 -compress zip \
  -define tiff:rows-per-strip=64 -define tiff:predictor=1 "$work/wide.tif"
convert "$work/wide.tif" -compress zip -define tiff:rows-per-strip=64 -define tiff:predictor=2 "$work/wide2.tif"
convert "$work/wide.tif" "$work/wide.png"
rm -f "$work/big.ppm"
# Wall and processor (user + system) seconds of one run: on a loaded machine
# the processor time is the steadier figure.
# perf's task clock counts to the microsecond, time(1) to 10 ms.
if perf stat -x, -e task-clock true > /dev/null 2>&1; then
  seconds() {
    /usr/bin/time -f '%e' -o "$work/t" perf stat -x, -e task-clock -o "$work/p" taskset -c "$core" "$@" > /dev/null 2>&1
    awk -F, -v wall="$(cat "$work/t")" '/task-clock/ { printf "%s/%.3f", wall, $1 / 1000 }' "$work/p"
  }
else
  seconds() {
    /usr/bin/time -f '%e %U %S' -o "$work/t" taskset -c "$core" "$@" > /dev/null 2>&1
    awk '{ printf "%s/%.2f", $1, $2 + $3 }' "$work/t"
  }
fi
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
compare() {
  local name=$1 ours=() theirs=()
  shift
  local peer=${peer_name:-$1}
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
      ours+=("$(seconds "$rasterpam" "$ours_in" "$work/out.pam")")
      theirs+=("$(seconds "$@")")
    else
      theirs+=("$(seconds "$@")")
      ours+=("$(seconds "$rasterpam" "$ours_in" "$work/out.pam")")
    fi
  done
  local o t oc tc
  o=$(printf '%s\n' "${ours[@]%/*}" | median)
  t=$(printf '%s\n' "${theirs[@]%/*}" | median)
  oc=$(printf '%s\n' "${ours[@]#*/}" | median)
  tc=$(printf '%s\n' "${theirs[@]#*/}" | median)
  echo "$name: rasterpam ${o} s, $peer ${t} s wall, speed $(awk -v o="$o" -v t="$t" 'BEGIN { printf "%.2f", t / o }');" \
    "processor ${oc} s against ${tc} s, speed $(awk -v o="$oc" -v t="$tc" 'BEGIN { printf "%.2f", t / o }')" \
    "(medians of $runs, by turns, core $core)"
  echo "  rasterpam wall/processor: ${ours[*]}"
  echo "  $peer wall/processor: ${theirs[*]}"
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
wide="$((size * 3 / 2))x$((size / 2)) RGB"
want() { [[ -z $only || $only == "$1" ]]; }
if want jpeg; then
  ours_in=$work/big.jpg compare "JPEG ${size}x${size}" djpeg -nosmooth -outfile "$work/out.ppm" "$work/big.jpg"
fi
if want deflate; then
  ours_in=$work/wide.tif compare "Deflate TIFF $wide" tiffcp -c none "$work/wide.tif" "$work/out.tif"
fi
if want predictor; then
  ours_in=$work/wide2.tif compare "Deflate TIFF, predictor 2, $wide" tiffcp -c none "$work/wide2.tif" "$work/out.tif"
fi
if want png; then
  png_peer=$(dirname "$rasterpam")/png_pam_peer
  if [[ -x $png_peer ]]; then
    ours_in=$work/wide.png compare "PNG $wide" "$png_peer" "$work/wide.png" "$work/out2.pam"
  else
    peer_name=pngtopam ours_in=$work/wide.png compare "PNG $wide" sh -c 'exec pngtopam "$1" > "$2"' pngtopam "$work/wide.png" "$work/out2.pam"
  fi
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
