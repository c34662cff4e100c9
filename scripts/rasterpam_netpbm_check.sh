#!/usr/bin/env bash
# Files made by netpbm, libjpeg's cjpeg and ImageMagick through rasterpam
# (with its own default list of formats) and through netpbm's and libjpeg's
# readers; both PAMs are brought to maxval 255 by pamdepth and compared sample
# by sample: equal, or for JPEG within 1 (gray) and 2 (colour): the decoder
# may differ from libjpeg by 1 in Cb or Cr (scripts/jpeg_peer_check.sh holds
# it to that), which the step to RGB widens by the factor 1.402.
#   rasterpam_netpbm_check.sh RASTERPAM
set -euo pipefail
rasterpam=$(realpath "${1:?usage: rasterpam_netpbm_check.sh RASTERPAM}")
work=$(mktemp -d "${TMPDIR:-/tmp}/rasterpam-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# A picture of few colours (palettes) and a photograph-like one (JPEG).
pgmramp -lr 23 9 > ramp.pgm
pgmramp -diag 23 9 > diag.pgm
rgb3toppm ramp.pgm diag.pgm ramp.pgm | pnmquant 12 > few.ppm 2> /dev/null
rgb3toppm ramp.pgm diag.pgm ramp.pgm > photo.ppm

# name @ command writing in.<ext> @ netpbm's or libjpeg's reading of it @ tolerance
cases=(
  "pbm binary@pgmtopbm -threshold ramp.pgm > in.pbm@pamtopam < in.pbm@0"
  "pbm text@pgmtopbm -threshold diag.pgm | pnmtoplainpnm | sed '3,$ s/[01]/& /g' > in.pbm@pamtopam < in.pbm@0"
  "pgm maxval 15@pamdepth 15 ramp.pgm > in.pgm@pamtopam < in.pgm@0"
  "pgm text maxval 15@pamdepth 15 diag.pgm | pnmtoplainpnm > in.pgm@pamtopam < in.pgm@0"
  "pgm text maxval 1000@pamdepth 1000 diag.pgm | pnmtoplainpnm > in.pgm@pamtopam < in.pgm@0"
  "16-bit png@pamdepth 65535 diag.pgm | pnmtopng > in.png@pngtopam in.png@0"
  "ppm maxval 100@pamdepth 100 few.ppm > in.ppm@pamtopam < in.ppm@0"
  "8-bit palette png@pnmquant 40 photo.ppm 2> /dev/null | pnmtopng > in.png@pngtopam in.png@0"
  "4-bit palette png@pnmtopng few.ppm > in.png@pngtopam in.png@0"
  "interlaced palette png@pnmtopng -interlace few.ppm > in.png@pngtopam in.png@0"
  "1-bit png@pgmtopbm -threshold ramp.pgm | pnmtopng -force > in.png@pngtopam in.png@0"
  "8-bit bmp@ppmtobmp -bpp 8 few.ppm > in.bmp@bmptopnm in.bmp@0"
  "1-bit bmp of two colours@ppmtobmp -bpp 1 <(pgmtopbm -threshold ramp.pgm | pgmtoppm red-blue) > in.bmp@bmptopnm in.bmp@0"
  "1-bit bmp@pgmtopbm -threshold diag.pgm | ppmtobmp -bpp 1 > in.bmp@bmptopnm in.bmp@0"
  "gif@pamtogif few.ppm > in.gif@giftopnm in.gif@0"
  "interlaced gif@pamtogif -interlace few.ppm > in.gif@giftopnm in.gif@0"
  "sun raster 1-bit@pgmtopbm -threshold ramp.pgm | pnmtorast -standard > in.ras@rasttopnm in.ras@0"
  "jpeg 4:4:4@cjpeg -sample 1x1 -quality 90 photo.ppm > in.jpg@djpeg -pnm -dct int -nosmooth in.jpg@2"
  "jpeg gray@cjpeg -grayscale photo.ppm > in.jpg@djpeg -pnm -dct int in.jpg@1"
)

# fits NAME FILE: no block of the file lies past its last byte (the writer's
# blocks given ahead never outlast the last line). filefrag lists the data's
# extents; the file's block count would also hold the extent tree's own block
# of a file the disk split into many pieces. Where the file system lists no
# extents (tmpfs), the block count, which holds nothing else there.
fits() {
  local size end blocks unit grain
  size=$(stat -c %s "$2")
  if end=$(filefrag -v "$2" 2> /dev/null | awk '
      /blocks? of [0-9]+ bytes/ { s = $0; sub(/.*blocks? of /, "", s); sub(/ bytes.*/, "", s); bs = s + 0 }
      $1 ~ /^[0-9]+:$/ {
        s = $0; sub(/^ *[0-9]+: */, "", s); split(s, f, ":"); split(f[1], r, /[.][.]/)
        if (r[2] + 1 > n) n = r[2] + 1; seen = 1
      }
      END { if (!bs) exit 1; print (seen ? n : 0) * bs }'); then
    if ((end > (size + 4095) / 4096 * 4096)); then
      echo "FAIL $1: blocks up to byte $end for $size bytes"; return 1
    fi
    return 0
  fi
  read -r blocks unit <<< "$(stat -c '%b %B' "$2")"
  grain=$(stat -f -c %S "$2")
  if ((blocks * unit > (size + grain - 1) / grain * grain)); then
    echo "FAIL $1: $((blocks * unit)) bytes of blocks for $size bytes"; return 1
  fi
}
status=0
for c in "${cases[@]}"; do
  IFS='@' read -r name make peer tolerance <<< "$c"
  rm -f in.*
  bash -c "$make" 2> /dev/null || { echo "FAIL make $name"; status=1; continue; }
  input=$(ls in.*)
  if ! "$rasterpam" "$input" ours.pam > ours.txt; then
    echo "FAIL read $name"; cat ours.txt; status=1; continue
  fi
  bash -c "$peer" 2> /dev/null | pamdepth 255 2> /dev/null | pamtopam > peer.pam || { echo "FAIL peer $name"; status=1; continue; }
  { pamdepth 255 ours.pam | pamtopam > ours255.pam; } 2> /dev/null || { echo "FAIL netpbm cannot read ours: $name"; status=1; continue; }
  /usr/bin/python3 - ours255.pam peer.pam "$name" "$tolerance" <<'PY' || status=1
import sys
def pam(path):
    data = open(path, "rb").read()
    end = data.index(b"ENDHDR\n") + 7
    head = dict(l.split(b" ", 1) for l in data[:end].split(b"\n")[1:-2])
    shape = tuple(int(head[k]) for k in (b"WIDTH", b"HEIGHT", b"DEPTH", b"MAXVAL"))
    return shape, data[end:]
(s1, a), (s2, b) = pam(sys.argv[1]), pam(sys.argv[2])
worst = max((abs(x - y) for x, y in zip(a, b)), default=0)
ok = s1 == s2 and len(a) == len(b) and worst <= int(sys.argv[4])
print(("ok  " if ok else "FAIL"), sys.argv[3], "ours", s1, "peer", s2, "max difference", worst)
sys.exit(0 if ok else 1)
PY
  fits "$name" ours.pam || status=1
done

# A picture longer than the blocks the writer gives ahead at a time, to a
# new file, over a longer old one, to a FIFO and to /dev/null: the samples
# are pngtopam's each time.
pnmtile 4000 3000 photo.ppm | pnmtopng > big.png
pngtopam big.png | tail -c 36000000 > peer.raw
head -c 50000000 /dev/zero > over.pam
mkfifo fifo.pam
cat fifo.pam > piped.pam &
reader=$!
for out in new.pam over.pam fifo.pam /dev/null; do
  "$rasterpam" big.png "$out" > ours.txt || { echo "FAIL read big.png to $out"; cat ours.txt; status=1; }
done
wait "$reader" || { echo "FAIL the FIFO's reader"; status=1; }
for out in new.pam over.pam piped.pam; do
  if tail -c 36000000 "$out" | cmp -s - peer.raw && (($(stat -c %s "$out") < 36000100)); then
    echo "ok   big.png to $out"
  else
    echo "FAIL big.png to $out: not pngtopam's samples"; status=1
  fi
done
fits "big.png to a new file" new.pam || status=1
fits "big.png over a longer file" over.pam || status=1
exit $status
