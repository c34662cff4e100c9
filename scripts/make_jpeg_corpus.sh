#!/usr/bin/env bash
# Makes the JPEG fixtures of the tests in DIR with Debian's tools: cjpeg files
# of every sampling, restart, optimised, progressive and per-component scan
# kind, odd sizes, an ImageMagick CMYK file (stored as YCCK), JPEG-compressed
# TIFF pages from tiffcp, JFIF densities and Exif tags set by exiftool, and
# multi-picture files from make_mpf.py. Names say what a file is: baseline_*,
# progressive_*, cmyk_*, tiff_*, jfif_*, exif_*, mpf_*.
#   make_jpeg_corpus.sh DIR
set -euo pipefail
dir=${1:?usage: make_jpeg_corpus.sh DIR}
mkdir -p "$dir"
here=$(cd "$(dirname "$0")" && pwd)
cd "$dir"
# A picture with gradients, edges and noise, so that every coefficient band is used.
/usr/bin/python3 - <<'PY'
import random
random.seed(7)
for name, w, h in (("src", 96, 72), ("odd", 101, 37)):
    rgb = bytearray()
    for y in range(h):
        for x in range(w):
            n = random.randrange(16)
            rgb += bytes(((x * 255 // (w - 1) + n) & 255, (210 if (x // 5 + y // 3) % 2 else 40) + n, (y * 5 + x * 2) & 255))
    open(name + ".ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb))
    open(name + ".pgm", "wb").write(b"P5\n%d %d\n255\n" % (w, h) + bytes(rgb[0::3]))
PY
printf '0 1 2: 0 63 0 0;\n' > one_scan.txt
printf '0: 0 63 0 0;\n1: 0 63 0 0;\n2: 0 63 0 0;\n' > scans_frame_order.txt
printf '2: 0 63 0 0;\n1: 0 63 0 0;\n0: 0 63 0 0;\n' > scans_reversed.txt
j() { cjpeg -quality 85 "$@"; }
for s in 1x1 2x1 2x2 4x1 1x2; do j -sample "$s" -outfile "baseline_$s.jpg" src.ppm; done
j -sample 2x2 -outfile baseline_odd_2x2.jpg odd.ppm
j -sample 1x1 -outfile baseline_odd_1x1.jpg odd.ppm
j -grayscale -outfile baseline_gray.jpg src.ppm
j -outfile baseline_gray_odd.jpg odd.pgm
j -restart 1 -outfile baseline_restart.jpg src.ppm
j -optimize -outfile baseline_optimize.jpg src.ppm
j -progressive -outfile progressive.jpg src.ppm
j -progressive -grayscale -outfile progressive_gray.jpg src.ppm
j -scans scans_frame_order.txt -outfile multiscan_frame_order.jpg src.ppm
j -scans scans_reversed.txt -outfile multiscan_reversed.jpg src.ppm
convert src.ppm -colorspace CMYK -quality 85 cmyk.jpg
pnmtotiff -none src.ppm > plain_rgb.tif 2>/dev/null
pnmtotiff -none src.pgm > plain_gray.tif 2>/dev/null
tiffcp -r 16 -c jpeg plain_rgb.tif tiff_ycbcr.tif
tiffcp -r 16 -c jpeg:r plain_rgb.tif tiff_rgb.tif
tiffcp -r 16 -c jpeg plain_gray.tif tiff_gray.tif
# JFIF densities: 300 per inch, 118 per centimetre, aspect ratio only, density 0.
jfif() { cp baseline_2x2.jpg "$1"; exiftool -q -overwrite_original "${@:2}" "$1"; }
jfif jfif_300dpi.jpg -JFIF:ResolutionUnit#=1 -JFIF:XResolution=300 -JFIF:YResolution=300
jfif jfif_118dpcm.jpg -JFIF:ResolutionUnit#=2 -JFIF:XResolution=118 -JFIF:YResolution=118
jfif jfif_aspect.jpg -JFIF:ResolutionUnit#=0 -JFIF:XResolution=1 -JFIF:YResolution=1
jfif jfif_density0.jpg -JFIF:ResolutionUnit#=1 -JFIF:XResolution=0 -JFIF:YResolution=72
# Exif in both byte orders (without JFIF, so the Exif reader takes them), with
# GPS, interoperability and a thumbnail; and an uncompressed RGB TIFF with Exif.
j -sample 1x1 -outfile thumb.jpg odd.ppm
tags=(-Make=Maker -Model=M1 -XResolution=240 -YResolution=240 -ResolutionUnit=inches -ExposureTime=1/250
      -FNumber=2.8 -ISO=100 -GPSLatitude=48.5 -GPSLatitudeRef=N -GPSAltitude=100 -InteropIndex=R98)
for order in II MM; do
  cp baseline_2x2.jpg "exif_$order.jpg"
  exiftool -q -overwrite_original -ExifByteOrder=$order "${tags[@]}" "-ThumbnailImage<=thumb.jpg" -JFIF:all= \
    "exif_$order.jpg"
done
ppm2tiff -c none src.ppm exif_rgb.tif
exiftool -q -overwrite_original "${tags[@]}" exif_rgb.tif
# Multi-picture files: a primary image with a thumbnail, and three images with
# a progressive one and the segment behind a DQT.
python=/usr/bin/python3
$python "$here/make_mpf.py" --order II mpf_two_ii.jpg baseline_2x2.jpg thumb.jpg
$python "$here/make_mpf.py" --order MM --after-dqt mpf_three_mm.jpg baseline_2x2.jpg thumb.jpg progressive.jpg
rm -f src.ppm src.pgm odd.ppm odd.pgm plain_rgb.tif plain_gray.tif thumb.jpg ./*.txt
echo "$(ls | wc -l) JPEG fixtures in $dir"
