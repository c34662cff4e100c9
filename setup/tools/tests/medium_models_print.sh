#!/usr/bin/env bash
# Every model the installation medium ships prints: each is installed from
# the medium (pelinstall install --direct) under a PEL_ROOT of its own,
# examples/demo.pgs is printed to a file, and the job is read back as the
# printer would (PJL framing, then tiffinfo decoding every page, and the
# first page's grey fill halftoned as tifftopnm reads it); then once
# more with the preview switch on, which the preview from the medium drops
# where there is no display.
#
#   medium_models_print.sh BIN MEDIUM    (77 when a tool it needs is missing)
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
bin=$1 medium=$2
for tool in tiffinfo tifftopnm /usr/bin/python3; do
  command -v "$tool" > /dev/null || { echo "medium_models_print: $tool is missing (bash scripts/deps.sh)" >&2; exit 77; }
done
[ -e "$medium/PWmn.ini" ] || { echo "medium_models_print: build the pelmedium target first" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-models-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The medium's models, as its driver model file lists them.
mapfile -t models < <(/usr/bin/python3 - "$medium/PWmn.ini" << 'EOF'
import configparser, sys
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
ini.read(sys.argv[1], encoding="latin-1")
for key in ini["Setting"]["Printer"].split(","):
    print(ini["Setting"][key.strip()])
EOF
)
[ "${#models[@]}" -ge 2 ] || { echo "medium_models_print: the medium lists ${#models[@]} models" >&2; exit 1; }

failed=0
n=0
for model in "${models[@]}"; do
  n=$((n + 1))
  here=$work/$n
  mkdir -p "$here/root" "$here/tmp" "$here/pages"
  export PEL_ROOT=$here/root TMPDIR=$here/tmp
  if ! "$medium/setup/pelinstall" install --direct --medium "$medium" --model "$model" --address 127.0.0.1 \
      --name "PEL A" > "$here/install.txt" 2>&1; then
    echo "medium_models_print: $model: pelinstall failed:" >&2
    cat "$here/install.txt" >&2
    failed=1
    continue
  fi
  if ! "$bin/pelprint" --printer "PEL A" --output "$here/out.prn" "$top/examples/demo.pgs" > "$here/print.txt" 2>&1; then
    echo "medium_models_print: $model: pelprint failed:" >&2
    cat "$here/print.txt" >&2
    failed=1
    continue
  fi
  if ! /usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" --pages 2 "$here/out.prn" > "$here/check.json"; then
    echo "medium_models_print: $model: the job's PJL framing is broken" >&2
    failed=1
    continue
  fi
  /usr/bin/python3 - "$here/out.prn" "$here/pages" << 'EOF'
import re, sys
data = open(sys.argv[1], "rb").read()
pages = re.findall(rb"@PJL ENTER LANGUAGE = [A-Z0-9]+\n(.*?)\n\x1b%-12345X\n", data, re.S)
for k, page in enumerate(pages, 1):
    open("%s/page%d.tif" % (sys.argv[2], k), "wb").write(page)
EOF
  for page in "$here"/pages/page*.tif; do
    if ! tiffinfo -D "$page" > "$here/tiffinfo.txt" 2>&1 || grep -qi "error" "$here/tiffinfo.txt"; then
      echo "medium_models_print: $model: $(basename "$page") is no whole TIFF page:" >&2
      cat "$here/tiffinfo.txt" >&2
      failed=1
    fi
    # The model's default resolution, 300 x 300 dpi, is what the page has.
    if ! grep -q "Resolution: 300, 300 pixels/inch" "$here/tiffinfo.txt"; then
      echo "medium_models_print: $model: $(basename "$page") is not at the default 300 x 300 dpi:" >&2
      grep "Resolution" "$here/tiffinfo.txt" >&2
      failed=1
    fi
  done
  # The demo's grey fill (brush 160, 160, 160 over 110..195 x 15..60 mm of
  # the first A4 page) comes out halftoned: inside it, read back by
  # tifftopnm, some dots are ink and some are paper.
  if ! tifftopnm "$here/pages/page1.tif" > "$here/page1.pnm" 2> "$here/tifftopnm.txt" ||
      ! /usr/bin/python3 - "$here/page1.pnm" << 'EOF'
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < (3 if data[:2] in (b"P1", b"P4") else 4):
    while data[at:at + 1].isspace():
        at += 1
    if data[at:at + 1] == b"#":
        at = data.index(b"\n", at)
        continue
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
at += 1
kind, w, h = fields[0], int(fields[1]), int(fields[2])
dpmm = w / 210.0
x0, x1, y0, y1 = (int(v * dpmm) for v in (120, 185, 25, 50))
ink = total = 0
for y in range(y0, y1):
    if kind == b"P4":
        row = data[at + y * ((w + 7) // 8):]
        for x in range(x0, x1):
            ink += (row[x // 8] >> (7 - x % 8)) & 1
    elif kind == b"P5":
        row = data[at + y * w:]
        ink += sum(1 for x in range(x0, x1) if row[x] < 128)
    else:
        sys.exit("medium_models_print: page 1 is %s, no bitmap or grey map" % kind.decode())
    total += x1 - x0
share = ink / total
print("medium_models_print: the grey fill has %.1f %% ink" % (100 * share))
sys.exit(0 if 0.05 < share < 0.95 else "medium_models_print: the grey fill is not halftoned (%.1f %% ink)" % (100 * share))
EOF
  then
    echo "medium_models_print: $model: the grey fill of page 1 did not print halftoned" >&2
    cat "$here/tifftopnm.txt" >&2
    failed=1
  fi
  echo "medium_models_print: $model: $(ls "$here/pages" | wc -l) pages, $(stat -c %s "$here/out.prn") bytes"
  # With the preview switch on, the preview installed beside the driver
  # starts; with no display it drops the job, which prints nothing, leaves
  # no job in the queue, and pelprint fails saying so.
  "$bin/peldevmode" "PEL A" "$here/preview.dm" 1307=1 > /dev/null
  "$bin/pelspool" add-printer "PEL A" --driver "$model" --port IP_127.0.0.1 --devmode "$here/preview.dm"
  rc=0
  (unset PEL_UI; DISPLAY=:99 exec "$bin/pelprint" --printer "PEL A" --output "$here/preview.prn" \
    "$top/examples/demo.pgs") > "$here/preview.txt" 2>&1 || rc=$?
  if [ "$rc" != 1 ] || ! grep -q "pelview: .*the job is dropped" "$here/preview.txt" || ! grep -q "was dropped" "$here/preview.txt"; then
    echo "medium_models_print: $model: the preview did not drop the job and say so (status $rc):" >&2
    cat "$here/preview.txt" >&2
    failed=1
  fi
  if [ -s "$here/preview.prn" ] || [ -n "$("$bin/pelspool" list jobs)" ]; then
    echo "medium_models_print: $model: the dropped job left output or a queued job" >&2
    failed=1
  fi
done
exit "$failed"
