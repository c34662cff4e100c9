#!/usr/bin/env bash
# Time to the first preview page of a four-page A0 job at 600 dpi, (a) as a
# multi-page Group 4 TIFF and (b) as the printer's two-plane MMR container:
# open, convert when needed, render page 1 at the fit zoom. Medians of 5
# interleaved runs (hyperfine) and peak memory (/usr/bin/time -f %M, median
# of 5) against vipsthumbnail and ImageMagick making the same fit-size page
# from the TIFF of (a). ImageMagick needs about a minute and 9 GB for the
# page, so it runs once (MAGICK_RUNS raises that); Debian's policy refuses a
# page this large, so it runs under a policy of the benchmark's own.
# Usage: bench/viewer_first_page.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: viewer_first_page.sh BUILD_DIR (a Release build)}
bin=$build/bin
for t in hyperfine vipsthumbnail /usr/bin/convert /usr/bin/time pamtotiff tiffcp; do
  command -v "$t" > /dev/null || { echo "viewer_first_page: $t is missing (scripts/deps.sh)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/vellgdi"
# Four A0 pages (19866 x 28087) of frames, bars and a grid; the red plane of
# the container is a second pattern of bars.
python3 - "$work" <<'PY'
import struct, subprocess, sys
work = sys.argv[1]
W, H = 19866, 28087
rb = (W + 7) // 8
def page(n, red=False):
    def row(spans):
        r = bytearray(rb)
        for x0, x1 in spans:
            for x in range(x0, x1):
                r[x >> 3] |= 0x80 >> (x & 7)
        return bytes(r)
    if red:
        bar, blank = row([(2000 + 1000 * n, 9000 + 1000 * n)]), bytes(rb)
        rows = [bar if (y // 600) % 4 == 1 else blank for y in range(H)]
    else:
        edge = row([(0, 60), (W - 60, W)])
        full = row([(0, W)])
        grid = row([(x, x + 8) for x in range(0, W, 1200)] + [(0, 60), (W - 60, W)])
        rows = [full if y < 60 or y >= H - 60 or y % 1200 < 8 else grid if (y // 3000) % 2 == n % 2 else edge
                for y in range(H)]
    return b"P4\n%d %d\n" % (W, H) + b"".join(rows)
def g4_strip(tif):
    t = open(tif, "rb").read()
    off = struct.unpack("<I", t[4:8])[0]
    n = struct.unpack("<H", t[off:off + 2])[0]
    tags = {}
    for i in range(n):
        tag, typ, cnt, val = struct.unpack("<HHII", t[off + 2 + 12 * i: off + 14 + 12 * i])
        tags[tag] = val & 0xFFFF if typ == 3 else val
    return t[tags[273]: tags[273] + tags[279]]
def flag(m, v): return struct.pack(">HHH", m, 2, v)
container = b""
pages = []
for n in range(4):
    for red in (False, True):
        name = "%s/p%d%s" % (work, n, "r" if red else "")
        open(name + ".pbm", "wb").write(page(n, red))
        subprocess.run(["pamtotiff", "-g4", "-rowsperstrip", str(H), "-xresolution", "600", "-yresolution", "600",
                        "-output", name + ".tif", name + ".pbm"], check=True, stderr=subprocess.DEVNULL)
    pages.append("%s/p%d.tif" % (work, n))
    black, red = g4_strip(pages[-1]), g4_strip("%s/p%dr.tif" % (work, n))
    rec = flag(0x9B5E, 1)
    for pid, data in ((0, black), (1, red)):
        rec += flag(0x9B60, pid) + struct.pack(">HH7I", 0x9B5F, 26, 0, 0, W, H, W * 2 // 3, H * 2 // 3, 0)
        rec += flag(0x9B5D, 0x207) + struct.pack(">HI", 0x9B5C, len(data)) + data + flag(0x9B5D, 0x200)
        if pid == 0: rec += flag(0x9B5E, 1)
    container += rec + flag(0x9B5E, 0)
open(work + "/b.job", "wb").write(container)
subprocess.run(["tiffcp"] + pages + [work + "/a.tif"], check=True)
PY
rm -f "$work"/p*.pbm
a=$work/a.tif b=$work/b.job
viewer_a="$bin/pelview_first_page $a $work/vellgdi"
viewer_b="$bin/pelview_first_page $b $work/vellgdi"
vips="vipsthumbnail $a --size 752x660 -o $work/vips.png"
cat > "$work/policy.xml" <<'XML'
<policymap>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="resource" name="area" value="4GP"/>
  <policy domain="resource" name="memory" value="16GiB"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
XML
export MAGICK_CONFIGURE_PATH=$work
magick="/usr/bin/convert $a[0] -thumbnail 752x660 $work/magick.png"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
hyperfine -N -w 1 -r 5 --export-json "$work/times.json" "$viewer_a" "$vips" "$viewer_b" > /dev/null
median() {  # median of what each of N runs of a command prints last (/usr/bin/time)
  local n=$1; shift
  for _ in $(seq "$n"); do /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1; done | sort -n -k2 | sed -n "$(((n + 1) / 2))p"
}
mem_a=$(median 5 $viewer_a | cut -d' ' -f2) mem_b=$(median 5 $viewer_b | cut -d' ' -f2)
mem_v=$(median 5 $vips | cut -d' ' -f2)
read -r t_m mem_m < <(median "${MAGICK_RUNS:-1}" $magick)
python3 - "$work/times.json" "$mem_a" "$mem_v" "$mem_m" "$mem_b" "$t_m" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
t = {k: x["median"] for k, x in zip(("a", "vips", "b"), r)}
ma, mv, mm, mb = (int(v) for v in sys.argv[2:6])
t["magick"] = float(sys.argv[6])
print("(a) TIFF      %.3f s  %d KiB" % (t["a"], ma))
print("(b) container %.3f s  %d KiB" % (t["b"], mb))
print("vipsthumbnail %.3f s  %d KiB" % (t["vips"], mv))
print("convert       %.3f s  %d KiB" % (t["magick"], mm))
checks = [("(a) time <= 2 x vipsthumbnail", t["a"] / t["vips"], 2.0), ("(a) memory <= 2 x vipsthumbnail", ma / mv, 2.0),
          ("(a) memory <= convert / 4", ma / mm, 0.25), ("(b) memory <= 2 x (a)", mb / ma, 2.0)]
ok = True
for name, ratio, bar in checks:
    met = ratio <= bar
    ok &= met
    print("%-34s ratio %.2f (bar %.2f): %s" % (name, ratio, bar, "met" if met else "MISSED"))
sys.exit(0 if ok else 1)
PY
