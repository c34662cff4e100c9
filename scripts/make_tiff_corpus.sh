#!/usr/bin/env bash
# Makes the TIFF files the image library tests read, with netpbm and
# libtiff-tools only. Usage: make_tiff_corpus.sh OUTDIR
# Names tell the content: IMAGE_COMPRESSION[_EXTRA]_STRIPS.tif, where IMAGE is
# bilevel (min-is-white), gray8, gray16, rgb, pal4 or pal8, "2" after lzw/zip
# means the horizontal predictor, STRIPS is onestrip or r7 (7 rows a strip).
# Images are 67x45 so that rows do not end on a byte or tile boundary.
# With --seeds (the fuzz seeds) it adds pages the tests do not read: chroma
# subsampled YCbCr at odd widths, CIE L*a*b* and pages with extra samples.
# Prints one count line on success; on any failure, the failing command and
# its messages, and exits non-zero.
set -euo pipefail

seeds=0
if [ "${1:-}" = "--seeds" ]; then
  seeds=1
  shift
fi
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 [--seeds] OUTDIR" >&2
  exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tiff-corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/log
W=67
H=45

fail() {
  echo "make_tiff_corpus: $*" >&2
  [ -s "$log" ] && cat "$log" >&2
  exit 1
}

# Runs a tool with its messages kept aside; they are shown only if it fails.
run() {
  "$@" 2>"$log" || fail "failed: $*"
}

# --- source images ----------------------------------------------------------
cd "$work"
printf 'Pel\n67x45\n' >text.txt
run pbmtext -builtin fixed <text.txt >text.pbm
run pamcut -top 3 -height $((H - 2)) text.pbm >cut.pbm
run pnmpad -width=$((W - 2)) -height=$((H - 2)) cut.pbm >pad.pbm
run pnmmargin -black 1 pad.pbm >bilevel.pbm
run pgmramp -diagonal $W $H >gray8.pgm
run pgmramp -diagonal -maxval 65535 $W $H >gray16.pgm
run pgmramp -lr $W $H >red.pgm
run pgmramp -tb $W $H >green.pgm
run pgmramp -ellipse $W $H >blue.pgm
run rgb3toppm red.pgm green.pgm blue.pgm >rgb.ppm
run pnmquant -quiet 12 rgb.ppm >pal4.ppm
run pnmquant -quiet 200 rgb.ppm >pal8.ppm

# Read from standard input so that no work path ends up in the files.
run pnmtotiff -miniswhite <bilevel.pbm >src_bilevel.tif
run pnmtotiff -minisblack <bilevel.pbm >src_bilevel_minisblack.tif
run pnmtotiff <gray8.pgm >src_gray8.tif
run pnmtotiff <gray16.pgm >src_gray16.tif
run pnmtotiff -quiet -truecolor <rgb.ppm >src_rgb.tif
run pnmtotiff -quiet -indexbits=4 <pal4.ppm >src_pal4.tif
run pnmtotiff -quiet -indexbits=8 <pal8.ppm >src_pal8.tif

mkdir made
count=0

# verify FILE TEXT...: reads every strip or tile; each TEXT must be in tiffinfo's report.
verify() {
  local file=$1 text
  shift
  tiffinfo -D "$file" >"$work/info" 2>"$log" || fail "tiffinfo failed on $(basename "$file")"
  [ -s "$log" ] && fail "tiffinfo complains about $(basename "$file")"
  for text in "$@"; do
    grep -qF -- "$text" "$work/info" || fail "$(basename "$file") lacks \"$text\":$(cat "$work/info")"
  done
  return 0
}

compression_text() {
  case $1 in
    none) echo "Compression Scheme: None" ;;
    packbits) echo "Compression Scheme: PackBits" ;;
    lzw*) echo "Compression Scheme: LZW" ;;
    zip*) echo "Compression Scheme: AdobeDeflate" ;;
    g3*) echo "Compression Scheme: CCITT Group 3" ;;
    g4) echo "Compression Scheme: CCITT Group 4" ;;
  esac
}

# emit NAME IMAGE COMPRESSION [tiffcp options...]
emit() {
  local name=$1 image=$2 comp=$3
  shift 3
  run tiffcp -c "$comp" "$@" "src_$image.tif" "made/$name.tif"
  local checks=("$(compression_text "$comp")")
  case $comp in *:2) checks+=("Predictor: horizontal differencing") ;; esac
  case $comp in g3:2d) checks+=("2-d encoding") ;; g3:fill) checks+=("EOL padding") ;; esac
  verify "made/$name.tif" "${checks[@]}"
  count=$((count + 1))
}

# make_strips NAME IMAGE COMPRESSION [options...]: one strip, and 7 rows a strip.
make_strips() {
  local name=$1 image=$2 comp=$3
  shift 3
  emit "${name}_onestrip" "$image" "$comp" -r $H "$@"
  emit "${name}_r7" "$image" "$comp" -r 7 "$@"
}

# --- the corpus ---------------------------------------------------------------
for image in bilevel gray8 gray16 rgb pal4 pal8; do
  for comp in none packbits lzw zip; do
    make_strips "${image}_$comp" "$image" "$comp"
  done
done
for image in gray8 gray16 rgb; do
  for comp in lzw zip; do
    make_strips "${image}_${comp}2" "$image" "$comp:2"
  done
done
for comp in g3 g3:2d g3:fill g4; do
  make_strips "bilevel_${comp/:/}" bilevel "$comp"
done

make_strips bilevel_minisblack_none bilevel_minisblack none

for spec in gray16:none gray16:lzw:2 gray16:zip:2 rgb:lzw pal4:none pal8:packbits bilevel:g4; do
  image=${spec%%:*}
  comp=${spec#*:}
  emit "${image}_${comp/:/}_be_r7" "$image" "$comp" -B -r 7
done

for comp in none g3 g3:2d g4; do
  emit "bilevel_${comp/:/}_lsb2msb_r7" bilevel "$comp" -f lsb2msb -r 7
done

for comp in none lzw zip:2; do
  emit "rgb_${comp/:/}_planar_r7" rgb "$comp" -p separate -r 7
done

for spec in gray8:none gray8:lzw gray16:lzw:2 rgb:zip pal4:packbits bilevel:none; do
  image=${spec%%:*}
  comp=${spec#*:}
  emit "${image}_${comp/:/}_tiled16" "$image" "$comp" -t -w 16 -l 16
done

# Several pages of different kinds in one file.
run tiffcp made/bilevel_g4_r7.tif made/gray8_lzw_r7.tif made/rgb_zip_onestrip.tif \
  made/pal4_packbits_r7.tif made/gray16_lzw2_r7.tif made/multipage_5.tif
verify made/multipage_5.tif "TIFF Directory at offset"
[ "$(grep -c '^=== TIFF directory' "$work/info")" -eq 5 ] || fail "multipage_5.tif has not 5 pages"
count=$((count + 1))

# The palette images must keep their index depth.
verify made/pal4_none_onestrip.tif "Bits/Sample: 4" "palette color"
verify made/pal8_none_onestrip.tif "Bits/Sample: 8" "palette color"
verify made/gray16_none_onestrip.tif "Bits/Sample: 16" "min-is-black"
verify made/bilevel_none_onestrip.tif "Bits/Sample: 1" "min-is-white"
verify made/bilevel_minisblack_none_onestrip.tif "Bits/Sample: 1" "min-is-black"

# --- fuzz seeds ---------------------------------------------------------------
# raw2tiff writes the samples as they are; tiffset adds the tags it cannot.
# The data is not valid for every layout: a seed only has to reach the code.
if [ $seeds -eq 1 ]; then
  tail -c $((W * H * 3)) rgb.ppm >rgb.raw
  tail -c $((W * H)) gray8.pgm >gray.raw
  cat rgb.raw gray.raw >rgba.raw
  # seed NAME WIDTH HEIGHT BANDS PHOTOMETRIC COMPRESSION ROWS RAW [tiffset arguments...]
  seed() {
    local name=$1 w=$2 h=$3 bands=$4 photometric=$5 comp=$6 rows=$7 raw=$8
    shift 8
    run raw2tiff -w "$w" -l "$h" -b "$bands" -d byte -p "$photometric" -c "$comp" -r "$rows" "$raw" "made/$name.tif"
    [ $# -eq 0 ] || run tiffset "$@" "made/$name.tif"
    run tiffinfo "made/$name.tif" >/dev/null
    count=$((count + 1))
  }
  for sub in "2 1" "2 2" "4 1" "4 2" "1 1"; do
    for w in $W 33 5; do
      seed "seed_ycbcr${sub/ /x}_w${w}" "$w" 13 3 ycbcr none 4 rgb.raw -s 530 $sub
    done
  done
  seed seed_cielab_none 67 45 3 cielab none 7 rgb.raw
  seed seed_cielab_lzw 67 45 3 cielab lzw 45 rgb.raw
  seed seed_icclab_zip 33 20 3 icclab zip 5 rgb.raw
  seed seed_rgba_unassoc_zip 67 45 4 rgb zip 7 rgba.raw -s 338 1 2
  seed seed_rgba_assoc_none 67 45 4 rgb none 45 rgba.raw -s 338 1 1
  seed seed_gray_extra3_lzw 33 20 4 minisblack lzw 6 rgba.raw -s 338 3 0 2 1
  seed seed_gray_alpha_packbits 67 30 2 minisblack packbits 7 rgba.raw -s 338 1 2
fi

mv -f "$work"/made/*.tif "$out"/
echo "$count TIFF files in $out"
