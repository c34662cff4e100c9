#!/usr/bin/env bash
# Reads every baseline and JPEG TIFF fixture of make_jpeg_corpus.sh through
# rasterpam and through the libjpeg peer and fails when a sample differs by
# more than 1.
#   jpeg_peer_check.sh RASTERPAM JPEGPEER
set -euo pipefail
rasterpam=${1:?} peer=${2:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/jpegpeer-XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$(dirname "$0")/make_jpeg_corpus.sh" "$work/corpus" > /dev/null
status=0
for f in "$work"/corpus/baseline_*.jpg "$work"/corpus/tiff_*.tif; do
  "$rasterpam" --formats 0x1004,0x100B "$f" "$work/ours.pam" > "$work/ours.txt" || { echo "FAIL read $f"; cat "$work/ours.txt"; status=1; continue; }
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
exit $status
