#!/usr/bin/env bash
# Whole-job benchmark on two generated A0 pages (841 x 1189 mm, 600 dpi),
# each printed by pelprint through the driver to a FILE: printer (TIFF pages
# behind a PJL header, one Group 4 page) against Ghostscript's tiffg4 device
# on the page's PostScript twin:
#   a0    about 500 stroked shapes and 200 lines of 10-point text;
#   text  86,000 glyphs in four columns of small text over a grid of lines.
# Our run and Ghostscript's alternate, run after run (5 each after one
# warm-up of each), so that load on the machine falls on both; medians of
# the wall time and the peak memory (/usr/bin/time), at the computed band
# height and with BAND_HI 1000. The load average is noted.
#
#   bash bench/whole_job.sh [BUILD_FOLDER]    (default: build, a Release build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
for tool in gs /usr/bin/time /usr/bin/python3; do
  command -v "$tool" > /dev/null || { echo "whole_job: $tool is missing (bash scripts/deps.sh)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/driver"

# The page.
/usr/bin/python3 - "$work/a0.pgs" << 'EOF'
import random, sys
r = random.Random(28)
W, H = 841, 1189
out = ["paper %d %d" % (W, H), 'startdoc "A0 benchmark"', "startpage", "brush null"]
styles = ["solid", "solid", "dash", "dot", "dashdot"]
def pen():
    out.append("pen %s %.2f 0 0 0" % (r.choice(styles), r.uniform(0.1, 1.0)))
def pt():
    return r.uniform(10, W - 10), r.uniform(10, H - 200)
for i in range(500):
    kind = i % 4
    pen() if kind != 3 else out.append("pen dash %.2f 0 0 0" % r.uniform(0.1, 1.0))
    x, y = pt()
    w, h = r.uniform(5, 80), r.uniform(5, 80)
    x, y = min(x, W - 10 - w), min(y, H - 200 - h)
    if kind == 0:
        out.append("rectangle %.1f %.1f %.1f %.1f" % (x, y, x + w, y + h))
    elif kind == 1:
        # An ellipse of four Bézier quarters.
        cx, cy, a, b, k = x + w / 2, y + h / 2, w / 2, h / 2, 0.5523
        out.append("polybezier %.1f %.1f  %.1f %.1f %.1f %.1f %.1f %.1f  %.1f %.1f %.1f %.1f %.1f %.1f"
                   "  %.1f %.1f %.1f %.1f %.1f %.1f  %.1f %.1f %.1f %.1f %.1f %.1f" % (
                       cx + a, cy, cx + a, cy + k * b, cx + k * a, cy + b, cx, cy + b,
                       cx - k * a, cy + b, cx - a, cy + k * b, cx - a, cy,
                       cx - a, cy - k * b, cx - k * a, cy - b, cx, cy - b,
                       cx + k * a, cy - b, cx + a, cy - k * b, cx + a, cy))
    else:
        pts = []
        for _ in range(r.randint(3, 8)):
            pts += [min(max(x + r.uniform(-40, 40), 5), W - 5), min(max(y + r.uniform(-40, 40), 5), H - 5)]
        out.append("polyline " + " ".join("%.1f" % v for v in pts))
out.append("textcolor 0 0 0")
out.append('font "DejaVu Sans" 3.53')
for line in range(200):
    out.append('text %d %.1f "Line %03d of the benchmark page: the quick brown fox jumps over the lazy dog"'
               % (20 + (line // 100) * 410, H - 190 + (line % 100) * 1.8, line))
out += ["endpage", "enddoc"]
open(sys.argv[1], "w").write("\n".join(out) + "\n")
EOF
"$bin/pelprint" --to-ps "$work/a0.ps" "$work/a0.pgs"

# The text page: a grid of thin lines under 4 columns of 215 lines of 100
# characters of 3 mm text (86,000 glyphs).
/usr/bin/python3 - "$work/text.pgs" << 'EOF'
import sys
W, H = 841, 1189
out = ["paper %d %d" % (W, H), 'startdoc "A0 text benchmark"', "startpage", "brush null", "pen solid 0.1 0 0 0"]
for x in range(10, W - 9, 20):
    out += ["moveto %d 10" % x, "lineto %d %d" % (x, H - 10)]
for y in range(10, H - 9, 20):
    out += ["moveto 10 %d" % y, "lineto %d %d" % (W - 10, y)]
out += ["textcolor 0 0 0", 'font "DejaVu Sans" 3']
words = "the quick brown fox jumps over the lazy dog 0123456789 PEL wide-format line art".split()
for col in range(4):
    for line in range(215):
        text, k = "", col * 215 + line
        while len(text) < 100:
            text += words[k % len(words)] + " "
            k += 7
        out.append('text %d %.1f "%s"' % (12 + col * 207, 12 + line * 5.4, text[:100]))
out += ["endpage", "enddoc"]
open(sys.argv[1], "w").write("\n".join(out) + "\n")
EOF
"$bin/pelprint" --to-ps "$work/text.ps" "$work/text.pgs"

# A printer of the fixture model taking a PJL header, on FILE:.
/usr/bin/python3 "$here/scripts/demo_model.py" "$here/driver/tests/ddd/model7905.json" "$work/model.json"
/usr/bin/python3 "$here/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" > /dev/null
for lib in pelrender peldma64 peltifffile peltiffedit pelmultitiff pelmono; do cp "$bin/$lib.so" "$work/driver/"; done
cp "$bin/pelrender.res" "$work/driver/"
: > "$work/driver/pelrender.dll"
: > "$work/driver/pelui.dll"
"$bin/pelspool" add-driver "PEL Wide 7905" "$work/driver" --driver pelrender.dll --data PW7905.DDD --config pelui.dll
"$bin/pelspool" add-printer "PEL Bench" --driver "PEL Wide 7905" --port FILE:
"$bin/peldevmode" "PEL Bench" "$work/devmode.bin"
"$bin/pelspool" add-printer "PEL Bench" --driver "PEL Wide 7905" --port FILE: --devmode "$work/devmode.bin"

# A0 as a custom size in tenths of a millimetre, 600 dpi, put out on the
# model's A0 medium (262 = 300): a page-begin marker names a size range
# only by the range code, which the fixture's custom paper id lacks.
# 12379 is the user's band limit.
sets="--set 8=256 --set 10=8410 --set 9=11890 --set 262=300 --set 20=600 --set 21=600"
ini=$TMPDIR/pel-$(id -u)/VELLGDI/Vellgdi.ini
ours() { echo "$bin/pelprint --printer 'PEL Bench' --output $work/$1.prn $sets --set 12379=$2 $work/$1.pgs"; }
peer() { echo "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiffg4 -r600 -sOutputFile=$work/gs.tif $work/$1.ps"; }

# One run: wall seconds and peak resident kilobytes.
run() {
  /usr/bin/time -f "%e %M" -o "$work/m.txt" bash -c "$1" > /dev/null
  tail -1 "$work/m.txt"
}
# Ours and Ghostscript's alternately, then the medians of each.
pair() {  # page flag mode
  local runs=${PEL_BENCH_RUNS:-5} i
  : > "$work/ours.txt"
  : > "$work/gs.txt"
  run "$(ours "$1" "$2")" > /dev/null
  run "$(peer "$1")" > /dev/null
  for i in $(seq "$runs"); do
    run "$(ours "$1" "$2")" >> "$work/ours.txt"
    run "$(peer "$1")" >> "$work/gs.txt"
  done
  /usr/bin/python3 - "$work/ours.txt" "$work/gs.txt" "$1" "$3" << 'EOF'
import statistics, sys
def med(path, k):
    return statistics.median(float(l.split()[k]) for l in open(path) if l.strip())
ot, om, gt, gm = med(sys.argv[1], 0), med(sys.argv[1], 1), med(sys.argv[2], 0), med(sys.argv[2], 1)
print("%-4s band height %-8s wall %.2f s (gs %.2f s, gs/ours %.2f)  peak %d kB (gs %d kB, ours/gs %.2f)" % (
    sys.argv[3], sys.argv[4], ot, gt, gt / ot, om, gm, om / gm))
EOF
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for page in a0 text; do
  eval "$(ours $page 0)"
  grep -aq "@PJL ENTER LANGUAGE" "$work/$page.prn" || { echo "whole_job: no PJL page in the $page output" >&2; exit 1; }
done
for mode in computed 1000; do
  if [ "$mode" = 1000 ]; then
    mkdir -p "$(dirname "$ini")"
    printf '[RM_SECTION]\nBAND_HI=1000\n' > "$ini"
    flag=1
  else
    flag=0
  fi
  pair a0 $flag $mode
  pair text $flag $mode
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "bars: at the computed band height gs/ours wall >= 1 and ours/gs peak <= 1 on both pages;"
echo "      with BAND_HI 1000 ours/gs peak <= 1.5"
