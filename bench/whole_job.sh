#!/usr/bin/env bash
# Whole-job benchmark: generated pages at 600 dpi, each printed by pelprint
# through the driver to a FILE: printer (TIFF pages behind a PJL header, one
# Group 4 page) against Ghostscript's tiffg4 device on the page's PostScript
# twin:
#   a0     A0 (841 x 1189 mm), about 500 stroked shapes and 200 lines of text;
#   text   A0, 86,000 glyphs in four columns of small text over a grid of lines;
#   a1     A1 (594 x 841 mm), the a0 drawing at the same density;
#   b1m5   a 914 mm x 1.5 m banner, the same density;
#   b3m    a 914 mm x 3 m banner, the same density;
#   b15m   a 914 mm x 15 m banner, the same density, on the 914 mm roll: a
#          device mode's paper length (16 bits of tenths of a millimetre)
#          holds at most 3276.7 mm, so the job names the roll paper (257),
#          whose page is as long as the page length of long output, item 373
#          (12314 here) = 150000, 15 m; the twin is the drawing on a
#          914 x 15000 mm page.
# Our run and Ghostscript's alternate, run after run (5 each after one
# warm-up of each), so that load on the machine falls on both; medians of
# the wall time, the processor time (its user and system parts beside) and
# the peak memory (/usr/bin/time), and the processor time per square metre.
# First set: every page at the band height the shipped models (PEL Wide 7905
# and 2817, driver/tools/ddd/pelwide_models.py) give by default, read from
# their default of item 1343 (12379 here): off, the computed height (one
# allocation of up to 76,000,000 bytes a plane); on, the settings file's
# BAND_HI, 1000 lines (1008-line bands) as the bench writes it. Second set:
# every page at the other of the two. The bars are checked on each set and
# each says met or missed.
# Pinned to PEL_BENCH_CPUS (default 12,13); the load average is noted.
# PEL_BENCH_PAGES picks pages (default: all); PEL_BENCH_RUNS the
# runs of each (default 5); PEL_BENCH_KEEP=DIR works in DIR and leaves it,
# with each page's last job as PAGE.BAND.prn (BAND computed or 1000), to be
# compared with another build's or profiled. PEL_BENCH_SETS picks sets
# (shipped, computed, 1000; default: shipped and the other one).
#
#   bash bench/whole_job.sh [BUILD_FOLDER]          (default: build, a Release build)
#   bash bench/whole_job.sh --smoke BUILD_FOLDER    one small page once, untimed, at
#                                                   the shipped models' default band
#                                                   height, its TIFF page checked by tiffinfo
#   bash bench/whole_job.sh --preview [BUILD_FOLDER] the preview's memory: each page
#                 (PEL_BENCH_PAGES, default the 3 m banner and the longest
#                 page the device mode holds, 914 x 3276 mm) printed as a TIFF job
#                 and as the two-plane container (item 1326), then opened and
#                 shown at the fit zoom by pelview_first_page with the size
#                 limit lifted as the driver's preview lifts it; TIFF and
#                 container by turns, medians of peak memory, bar: the
#                 container at most 2 times the TIFF's
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
smoke=0 preview=0
if [ "${1:-}" = --smoke ]; then smoke=1; shift; fi
if [ "${1:-}" = --preview ]; then preview=1; shift; fi
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
tools="/usr/bin/python3 tiffinfo"
[ $smoke = 1 ] || tools="$tools gs /usr/bin/time taskset"
for tool in $tools; do
  command -v "$tool" > /dev/null || { echo "whole_job: $tool is missing (bash scripts/deps.sh)" >&2; exit 1; }
done
if [ -n "${PEL_BENCH_KEEP:-}" ]; then
  work=$(mkdir -p "$PEL_BENCH_KEEP" && cd "$PEL_BENCH_KEEP" && pwd)
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/pel-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"

# drawing NAME W H: a drawing page of W x H mm, 500 stroked shapes per A0
# area and a block of text lines under them.
drawing() {
  /usr/bin/python3 - "$work/$1.pgs" "$2" "$3" << 'EOF'
import random, sys
r = random.Random(28)
W, H = int(sys.argv[2]), int(sys.argv[3])
shapes = max(20, round(500 * W * H / (841 * 1189)))
cols = max(1, (W - 20) // 410)
lines = max(10, round(200 * W * H / (841 * 1189)))
per_col = -(-lines // cols)
text_h = min(per_col * 1.8 + 10, H * 0.3)
out = ["paper %d %d" % (W, H), 'startdoc "whole-job benchmark"', "startpage", "brush null"]
styles = ["solid", "solid", "dash", "dot", "dashdot"]
def pen():
    out.append("pen %s %.2f 0 0 0" % (r.choice(styles), r.uniform(0.1, 1.0)))
def pt():
    return r.uniform(10, W - 10), r.uniform(10, H - text_h)
for i in range(shapes):
    kind = i % 4
    pen() if kind != 3 else out.append("pen dash %.2f 0 0 0" % r.uniform(0.1, 1.0))
    x, y = pt()
    w, h = r.uniform(5, min(80, W / 4)), r.uniform(5, min(80, H / 4))
    x, y = max(10, min(x, W - 10 - w)), max(10, min(y, H - text_h - h))
    if kind == 0:
        out.append("rectangle %.1f %.1f %.1f %.1f" % (x, y, x + w, y + h))
    elif kind == 1:
        # An ellipse of four Bezier quarters.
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
for line in range(lines):
    y = H - text_h + 5 + (line % per_col) * 1.8
    if y > H - 5:
        continue
    out.append('text %d %.1f "Line %03d of the benchmark page: the quick brown fox jumps over the lazy dog"'
               % (20 + (line // per_col) * 410, y, line))
out += ["endpage", "enddoc"]
open(sys.argv[1], "w").write("\n".join(out) + "\n")
EOF
}

# The text page: a grid of thin lines under 4 columns of 215 lines of 100
# characters of 3 mm text (86,000 glyphs).
text_page() {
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
}

# A printer of the fixture model taking a PJL header, on FILE:, with the
# driver's whole folder (its user-interface module gives the default
# device mode) as the other scripts set it up.
# shellcheck source=scripts/driver_setup.sh
. "$here/scripts/driver_setup.sh"
pel_driver_folder "$here" "$bin" "$work"
# The banners are longer than the demo model's custom size (1892.8 mm): its
# range reaches the longest paper the device mode holds, 3276.7 mm.
/usr/bin/python3 - "$work/model.json" << 'EOF'
import json, sys
model = json.load(open(sys.argv[1]))
for p in model["records"]["17"]:
    if p["pair2"] == [9140, 18928]:
        p["pair2"] = [9140, 32767]
json.dump(model, open(sys.argv[1], "w"))
EOF
/usr/bin/python3 "$here/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" > /dev/null
pel_driver_printer "$bin" "$work" "PEL Bench" FILE: > /dev/null

# The page's size as a custom size in tenths of a millimetre, 600 dpi, put
# out on the model's A0 medium (262 = 300): a page-begin marker names a size
# range only by the range code, which the fixture's custom paper id lacks.
# 12379 is the user's band limit (item 1343).
declare -A size=([a0]="841 1189" [text]="841 1189" [a1]="594 841" [b1m5]="914 1500" [b3m]="914 3000" [b15m]="914 15000" [blong]="914 3276" [smoke]="210 297")
sets() {  # page
  local w h
  read -r w h <<< "${size[$1]}"
  if [ "$1" = b15m ]; then
    echo "--set 8=257 --set 12314=$((h * 10)) --set 262=257 --set 20=600 --set 21=600"
    return
  fi
  echo "--set 8=256 --set 10=$((w * 10)) --set 9=$((h * 10)) --set 262=300 --set 20=600 --set 21=600"
}
ini=$TMPDIR/pel-$(id -u)/VELLGDI/Vellgdi.ini
mkdir -p "$(dirname "$ini")"
printf '[RM_SECTION]\nBAND_HI=1000\n' > "$ini"
# The shipped models' default of item 1343, 0 or 1.
shipped=$(/usr/bin/python3 - "$here/driver/tools/ddd/pelwide_models.py" << 'EOF'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("pelwide_models", sys.argv[1])
models = importlib.util.module_from_spec(spec)
spec.loader.exec_module(models)
flags = set()
for model in ("7905", "2817"):
    for item, _, _, kind, data, default in models.items_of(model):
        if item == 1343:
            flags.add(data[default - 1][0])
if len(flags) != 1:
    sys.exit("whole_job: the shipped models differ in item 1343 or lack it: %s" % sorted(flags))
print(flags.pop())
EOF
)
# The band the shipped default gives, as the rows name it.
shipped_band=computed
[ "$shipped" = 0 ] || shipped_band=1000
cpus=${PEL_BENCH_CPUS:-12,13}
ours() { echo "taskset -c $cpus $bin/pelprint --printer 'PEL Bench' --output $work/$1.prn $(sets "$1") --set 12379=$2 $work/$1.pgs"; }
peer() { echo "taskset -c $cpus gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiffg4 -r600 -sOutputFile=$work/gs.tif $work/$1.ps"; }

# page_of JOB OUT: the job's one page, the bytes after its PJL language
# switch up to the end of the job, into OUT.
page_of() {
  /usr/bin/python3 - "$1" "$2" << 'EOF'
import re, sys
data = open(sys.argv[1], "rb").read()
pages = re.findall(rb"@PJL ENTER LANGUAGE = [A-Z0-9]+\n(.*?)\n?\x1b%-12345X", data, re.S)
if len(pages) != 1:
    sys.exit("whole_job: %d pages in the job" % len(pages))
open(sys.argv[2], "wb").write(pages[0])
EOF
}

# check PAGE: the job has one PJL page and it is a Group 4 TIFF page of the
# page's size at 600 dpi that tiffinfo reads to the end without complaint.
check() {
  /usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" --pages 1 "$work/$1.prn" > /dev/null ||
    { echo "whole_job: the $1 job's PJL framing is broken" >&2; return 1; }
  page_of "$work/$1.prn" "$work/$1.tif"
  local w h info
  read -r w h <<< "${size[$1]}"
  # The 15 m page's one strip decodes into 950 MB, past libtiff's usual limit.
  info=$(tiffinfo -M 2048 -D "$work/$1.tif" 2> "$work/tiffinfo.err") || { cat "$work/tiffinfo.err" >&2; return 1; }
  [ ! -s "$work/tiffinfo.err" ] || { echo "whole_job: tiffinfo complains of the $1 page:" >&2; cat "$work/tiffinfo.err" >&2; return 1; }
  grep -q "Compression Scheme: CCITT Group 4" <<< "$info" || { echo "whole_job: the $1 page is not Group 4: $info" >&2; return 1; }
  # The image is the page less its 5 mm margins (and a word's rounding), at 600 dpi.
  /usr/bin/python3 - "$w" "$h" << EOF || { echo "whole_job: the $1 page's size is wrong: $info" >&2; return 1; }
import re, sys
m = re.search(r"Image Width: (\d+) Image Length: (\d+)", """$info""")
w, h = (int(v) * 600 / 25.4 for v in sys.argv[1:3])
iw, ih = int(m.group(1)), int(m.group(2))
sys.exit(0 if w - 260 <= iw <= w + 1 and h - 260 <= ih <= h + 1 else 1)
EOF
}

if [ $smoke = 1 ]; then
  drawing smoke 210 297
  eval "$bin/pelprint --printer 'PEL Bench' --output $work/smoke.prn $(sets smoke) --set 12379=$shipped $work/smoke.pgs"
  check smoke
  echo "whole_job --smoke: one A4 page printed and checked (band $shipped_band, the shipped models' default)"
  exit 0
fi

# preview PAGE...: the preview's peak memory of each page as a TIFF job and
# as the container, by turns.
preview() {
  local page form printer runs=${PEL_BENCH_RUNS:-5} w h _
  mkdir -p "$work/vellgdi"
  # The container is a device-mode flag the printer's settings carry, not a
  # setting a job may name.
  "$bin/pelspool" add-printer "PEL Bench MMR" --driver "PEL Wide 7905" --port FILE: > /dev/null
  "$bin/peldevmode" "PEL Bench MMR" "$work/devmode-mmr.bin" 1326=1
  "$bin/pelspool" add-printer "PEL Bench MMR" --driver "PEL Wide 7905" --port FILE: --devmode "$work/devmode-mmr.bin" > /dev/null
  echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); core ${cpus%%,*}"
  for page in "$@"; do
    read -r w h <<< "${size[$page]}"
    drawing "$page" "$w" "$h"
    for form in tiff container; do
      printer="PEL Bench"
      [ $form = tiff ] || printer="PEL Bench MMR"
      eval "$bin/pelprint --printer '$printer' --output $work/$page.prn $(sets "$page") --set 12379=0 $work/$page.pgs" > /dev/null
      [ $form = tiff ] || grep -aq "ENTER LANGUAGE = TZMMR" "$work/$page.prn" ||
        { echo "whole_job: the $page container job is no container" >&2; return 1; }
      page_of "$work/$page.prn" "$work/$page.$form"
      rm -f "$work/$page.prn"
    done
    : > "$work/tiff.txt"
    : > "$work/container.txt"
    for _ in $(seq $((runs + 1))); do
      for form in tiff container; do
        taskset -c "${cpus%%,*}" /usr/bin/time -f "%e %M" -o "$work/m.txt" \
          "$bin/pelview_first_page" "$work/$page.$form" "$work/vellgdi" /M > /dev/null ||
          { echo "whole_job: the preview did not show the $page $form job" >&2; return 1; }
        tail -1 "$work/m.txt" >> "$work/$form.txt"
      done
    done
    /usr/bin/python3 - "$work/tiff.txt" "$work/container.txt" "$page" "$w" "$h" \
      "$(stat -c %s "$work/$page.tiff")" "$(stat -c %s "$work/$page.container")" << 'EOF'
import statistics, sys
def med(path, k):  # the first run of each warms the caches and is not counted
    return statistics.median(float(l.split()[k]) for l in open(path).readlines()[1:] if l.strip())
tt, tm, ct, cm = med(sys.argv[1], 0), med(sys.argv[1], 1), med(sys.argv[2], 0), med(sys.argv[2], 1)
r = cm / tm
print("%-5s %4s x %5s mm  TIFF job %8d B: %5.2f s %7d kB  container %8d B: %5.2f s %7d kB  "
      "memory container/TIFF %.2f (bar 2): %s" % (sys.argv[3], sys.argv[4], sys.argv[5], int(sys.argv[6]), tt, tm,
      int(sys.argv[7]), ct, cm, r, "met" if r <= 2 else "missed"))
EOF
  done
  echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
}
if [ $preview = 1 ]; then
  # shellcheck disable=SC2086
  preview ${PEL_BENCH_PAGES:-b3m blong}
  exit 0
fi

pages=
for page in ${PEL_BENCH_PAGES:-a0 text a1 b1m5 b3m b15m}; do
  pages="$pages $page"
  case $page in
    text) text_page ;;
    *) read -r w h <<< "${size[$page]}" && drawing "$page" "$w" "$h" ;;
  esac
  "$bin/pelprint" --to-ps "$work/$page.ps" "$work/$page.pgs"
  # The roll page's script names the roll's size, as a device mode can.
  [ "$page" != b15m ] || sed -i '1s/^paper .*/paper 914 1000/' "$work/$page.pgs"
  eval "$(ours "$page" "$shipped")"
  check "$page"
  rm -f "$work/$page.tif"
done

# One run: wall seconds, peak resident kilobytes and processor seconds
# (user and system): on a loaded machine the wall time also counts the
# waits for a core, the processor time only the job's own work.
run() {
  /usr/bin/time -f "%e %M %U %S" -o "$work/m.txt" bash -c "$1" > /dev/null
  tail -1 "$work/m.txt"
}
# Ours and Ghostscript's alternately, then the medians of each.
pair() {  # page flag mode
  local runs=${PEL_BENCH_RUNS:-5} w h _
  read -r w h <<< "${size[$1]}"
  : > "$work/ours.txt"
  : > "$work/gs.txt"
  run "$(ours "$1" "$2")" > /dev/null
  run "$(peer "$1")" > /dev/null
  for _ in $(seq "$runs"); do
    run "$(ours "$1" "$2")" >> "$work/ours.txt"
    run "$(peer "$1")" >> "$work/gs.txt"
  done
  if [ -n "${PEL_BENCH_KEEP:-}" ]; then mv "$work/$1.prn" "$work/$1.$3.prn"; else rm -f "$work/$1.prn"; fi
  rm -f "$work/gs.tif"
  /usr/bin/python3 - "$work/ours.txt" "$work/gs.txt" "$1" "$3" "$w" "$h" "$work/rows.$3.txt" << 'EOF'
import statistics, sys
def med(path, k):
    return statistics.median(float(l.split()[k]) for l in open(path) if l.strip())
def cpu(path):
    return statistics.median(float(l.split()[2]) + float(l.split()[3]) for l in open(path) if l.strip())
ot, om, gt, gm = med(sys.argv[1], 0), med(sys.argv[1], 1), med(sys.argv[2], 0), med(sys.argv[2], 1)
oc, gc = cpu(sys.argv[1]), cpu(sys.argv[2])
area = int(sys.argv[5]) * int(sys.argv[6]) / 1e6
# The system time (page faults above all) swings with the machine's memory
# pressure far more than the user time: both medians are shown.
print("%-5s %4s x %5s mm band %-8s wall %6.2f s (gs %6.2f, gs/ours %.2f)  cpu %6.2f s (gs %6.2f, gs/ours %.2f; "
      "user %.2f/%.2f, sys %.2f/%.2f)  cpu %.3f s/m2 (gs %.3f)  peak %6d kB (gs %6d, ours/gs %.2f)" % (
    sys.argv[3], sys.argv[5], sys.argv[6], sys.argv[4], ot, gt, gt / ot, oc, gc, gc / oc,
    med(sys.argv[1], 2), med(sys.argv[2], 2), med(sys.argv[1], 3), med(sys.argv[2], 3), oc / area, gc / area,
    om, gm, om / gm))
with open(sys.argv[7], "a") as rows:
    rows.write("%s %.6f %.6f %.6f\n" % (sys.argv[3], gc / oc, oc / area, om / gm))
EOF
}

# bars BAND: the bars on a set's rows (those of its pages that were run).
bars() {
  /usr/bin/python3 - "$work/rows.$1.txt" "$1" << 'EOF'
import sys
rows = {l.split()[0]: [float(v) for v in l.split()[1:]] for l in open(sys.argv[1]) if l.strip()}
def say(what, ok):
    print("  %-58s %s" % (what, "met" if ok else "missed"))
print("bars, band %s:" % sys.argv[2])
for page in ("a0", "text"):
    if page in rows:
        t, _, m = rows[page]
        say("%s: gs/ours processor time %.2f >= 1" % (page, t), t >= 1)
        say("%s: ours/gs peak memory %.2f <= 1" % (page, m), m <= 1)
if "a0" in rows:
    for page in ("a1", "b1m5", "b3m", "b15m"):
        if page in rows:
            r = rows[page][1] / rows["a0"][1]
            if page == "b3m":
                say("b3m: processor time per m2 %.2f of A0's, within 1.10" % r, r <= 1.10)
            else:
                print("  %s: processor time per m2 %.2f of A0's" % (page, r))
if "b3m" in rows:
    say("b3m: ours/gs peak memory %.2f <= 1" % rows["b3m"][2], rows["b3m"][2] <= 1)
EOF
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); cores $cpus"
# The other band height than the shipped default's.
other=computed
[ "$shipped_band" = 1000 ] || other=1000
n=0
for set in ${PEL_BENCH_SETS:-shipped $other}; do
  n=$((n + 1))
  case $set in
    shipped) flag=$shipped band=$shipped_band what="the shipped models' default band height" ;;
    computed) flag=0 band=computed what="the computed band height" ;;
    1000) flag=1 band=1000 what="BAND_HI 1000" ;;
    *) echo "whole_job: PEL_BENCH_SETS names shipped, computed or 1000, not $set" >&2; exit 1 ;;
  esac
  echo "set $n: $what: item 1343 = $flag, band $band"
  : > "$work/rows.$band.txt"
  for page in $pages; do pair "$page" "$flag" "$band"; done
  bars "$band"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
