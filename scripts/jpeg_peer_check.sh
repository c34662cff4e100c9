#!/usr/bin/env bash
# Reads every JPEG and JPEG TIFF fixture of make_jpeg_corpus.sh through
# rasterpam and through the libjpeg peer and fails when a sample differs by
# more than 1; then some JPEG files at 1/2, 1/4 and 1/8 through the JPEG reader
# against libjpeg's reduced decode (component 0, on the rows and columns both
# deliver: libjpeg rounds the reduced size up, the reader to nearest).
#   jpeg_peer_check.sh RASTERPAM JPEGPEER
set -euo pipefail
rasterpam=${1:?} peer=${2:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/jpegpeer-XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$(dirname "$0")/make_jpeg_corpus.sh" "$work/corpus" > /dev/null
status=0
for f in "$work"/corpus/{baseline,progressive,multiscan,cmyk}*.jpg "$work"/corpus/tiff_*.tif; do
  "$rasterpam" --as-stored --formats 0x1004,0x100B "$f" "$work/ours.pam" > "$work/ours.txt" || { echo "FAIL read $f"; cat "$work/ours.txt"; status=1; continue; }
  "$peer" "$f" "$work/peer.pam" || { echo "FAIL peer $f"; status=1; continue; }
  /usr/bin/python3 - "$work/ours.pam" "$work/peer.pam" "$(basename "$f")" <<'PY' || status=1
import sys
def pam(path):
    data = open(path, "rb").read()
    end = data.index(b"ENDHDR\n") + 7
    head = dict(l.split(b" ", 1) for l in data[:end].split(b"\n")[1:-2])
    return head, data[end:]
(h1, a), (h2, b) = pam(sys.argv[1]), pam(sys.argv[2])
shape = lambda h: (h[b"WIDTH"], h[b"HEIGHT"], h[b"DEPTH"])
worst = max((abs(x - y) for x, y in zip(a, b)), default=0)
ok = shape(h1) == shape(h2) and len(a) == len(b) and worst <= 1
print(("ok  " if ok else "FAIL"), sys.argv[3], shape(h1), "max difference", worst)
sys.exit(0 if ok else 1)
PY
done
# Reduced sizes: the frames read whole, and an odd-sized sequential one.
for f in "$work"/corpus/{progressive,progressive_gray,multiscan_reversed,baseline_odd_2x2}.jpg; do
  for d in 2 4 8; do
    "$rasterpam" --as-stored --jpeg-scale $((256 / d)) "$f" "$work/ours.pam" > "$work/ours.txt" || { echo "FAIL read 1/$d $f"; cat "$work/ours.txt"; status=1; continue; }
    "$peer" --scale $d "$f" "$work/peer.pam" || { echo "FAIL peer 1/$d $f"; status=1; continue; }
    /usr/bin/python3 - "$work/ours.pam" "$work/peer.pam" "$(basename "$f") 1/$d" <<'PY' || status=1
import sys
def pam(path):
    data = open(path, "rb").read()
    end = data.index(b"ENDHDR\n") + 7
    head = dict(l.split(b" ", 1) for l in data[:end].split(b"\n")[1:-2])
    return [int(head[k]) for k in (b"WIDTH", b"HEIGHT", b"DEPTH")], data[end:]
((w1, h1, d1), a), ((w2, h2, d2), b) = pam(sys.argv[1]), pam(sys.argv[2])
worst = max((abs(a[(y * w1 + x) * d1] - b[(y * w2 + x) * d2]) for y in range(min(h1, h2)) for x in range(min(w1, w2))), default=0)
ok = d1 == d2 and 0 <= w2 - w1 <= 1 and 0 <= h2 - h1 <= 1 and worst <= 1
print(("ok  " if ok else "FAIL"), sys.argv[3], (w1, h1, d1), "max difference", worst)
sys.exit(0 if ok else 1)
PY
  done
done
# A large picture goes through rasterpam line by line: its peak resident size
# grows by far less than the picture it writes, over that of a small picture
# (the sanitizers' own memory is the same for both).
peak_kb() {
  convert -size "$1x$1" gradient:red-blue "$work/picture.ppm"
  cjpeg -quality 90 -sample 2x2 -outfile "$work/picture.jpg" "$work/picture.ppm"
  rm -f "$work/picture.ppm"
  /usr/bin/time -f %M -o "$work/peak.txt" "$rasterpam" "$work/picture.jpg" "$work/picture.pam" > "$work/ours.txt" || return 1
  local size head_bytes
  size=$(stat -c %s "$work/picture.pam")
  head_bytes=$(head -c 100 "$work/picture.pam" | grep -a -b -o 'ENDHDR' | head -n 1 | cut -d: -f1)
  [ "$size" -eq $(($1 * $1 * 3 + head_bytes + 7)) ] || return 1
  tail -n 1 "$work/peak.txt"
}
if small=$(peak_kb 1000) && large=$(peak_kb 6000); then
  samples=$((6000 * 6000 * 3))
  if [ $((large - small)) -lt $((samples / 4 / 1024)) ]; then
    echo "ok   6000x6000 through rasterpam: peak $large KB, $small KB for 1000x1000"
  else
    echo "FAIL 6000x6000 through rasterpam: peak $large KB, $small KB for 1000x1000, for $samples samples"
    status=1
  fi
else
  echo "FAIL large picture through rasterpam"; cat "$work/ours.txt"; status=1
fi
exit $status
