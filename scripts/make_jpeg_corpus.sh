#!/usr/bin/env bash
# Makes the JPEG fixtures of the tests in DIR with Debian's tools: cjpeg files
# of every sampling, restart, optimised, progressive and per-component scan
# kind, odd sizes, an ImageMagick CMYK file, and JPEG-compressed TIFF pages
# from tiffcp. Names say what a file is: baseline_*, progressive_*, cmyk_*,
# tiff_*.
#   make_jpeg_corpus.sh DIR
set -euo pipefail
dir=${1:?usage: make_jpeg_corpus.sh DIR}
mkdir -p "$dir"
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
rm -f src.ppm src.pgm odd.ppm odd.pgm plain_rgb.tif plain_gray.tif ./*.txt
echo "$(ls | wc -l) JPEG fixtures in $dir"
