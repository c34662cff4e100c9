#!/usr/bin/env bash
# The main job: examples/demo.pgs printed through the printer driver to a
# printer on a raw TCP port, played by socat on a free loopback port. Then
# the PJL job header the printer got (the text before the first ENTER
# LANGUAGE) and tiffinfo of each TIFF page cut from the received bytes; then
# the same drawing 2-up, both pages on one sheet, and that sheet's tiffinfo.
#
#   bash scripts/print-demo.sh [BUILD_FOLDER]    (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
. "$here/scripts/driver_setup.sh"
for tool in socat ss tiffinfo /usr/bin/python3; do
  command -v "$tool" > /dev/null || { echo "print-demo: $tool is missing (bash scripts/deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pel-demo-XXXXXX")
listener=
cleanup() {
  [ -n "$listener" ] && kill "$listener" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A spool root and a temporary folder of the demo's own.
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/driver" "$work/out"

pel_driver_folder "$here" "$bin" "$work"

# The printer: socat on a free loopback port keeps what it is sent, one job
# a listener.
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
listen() {
  socat -u "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "OPEN:$1,creat,trunc" &
  listener=$!
  pel_wait_port 30 "$listener" "$port" || exit 1
}
received=$work/out/received.prn
listen "$received"

"$bin/pelspool" add-port DEMO_PORT "127.0.0.1:$port" --timeout 20
pel_driver_printer "$bin" "$work" "PEL Demo" DEMO_PORT
"$bin/pelprint" --printer "PEL Demo" "$here/examples/demo.pgs"
wait "$listener" || true
listener=

echo "== PJL job header"
/usr/bin/python3 - "$received" "$work/out" << 'EOF'
import re, sys
data = open(sys.argv[1], "rb").read()
first = data.find(b"@PJL ENTER LANGUAGE")
if first >= 0:
    sys.stdout.write(data[:first].decode("latin-1").replace("\x1b", "<ESC>"))
    # Each page: its language line, the TIFF data, a line feed and a universal exit.
    pages = re.findall(rb"@PJL ENTER LANGUAGE = [A-Z0-9]+\n(.*?)\n\x1b%-12345X\n", data, re.S)
else:
    # No PJL text came: the pages are TIFF files one after the other.
    print("(no PJL text in what the printer got)")
    starts = [m.start() for m in re.finditer(rb"II\*\0", data)]
    pages = [data[a:b] for a, b in zip(starts, starts[1:] + [len(data)])]
if not pages:
    sys.exit("print-demo: the printer got no page (%d bytes)" % len(data))
for n, page in enumerate(pages, 1):
    if page.startswith((b"II*\0", b"MM\0*")):
        open("%s/page%d.tif" % (sys.argv[2], n), "wb").write(page)
print("== %d pages, %d bytes in all" % (len(pages), len(data)))
EOF
# The framing as the printer reads it: LF-only PJL lines, universal exits,
# a language line per page.
if grep -aq "@PJL ENTER LANGUAGE" "$received"; then
  if /usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" "$received" > "$work/out/check.json"; then
    echo "== PJL framing checked: ok"
  else
    echo "print-demo: the job's PJL framing is broken" >&2
    exit 1
  fi
fi
for page in "$work"/out/page*.tif; do
  [ -e "$page" ] || continue
  echo "== $(basename "$page")"
  tiffinfo -D "$page"  # -D: the Group 4 data is decoded whole too
done

# The same drawing two pages a sheet: both pages side by side on one sheet.
echo "== The demo 2-up"
listen "$work/out/twoup.prn"
"$bin/pelprint" --printer "PEL Demo" --set 295=2 "$here/examples/demo.pgs"
wait "$listener" || true
listener=
/usr/bin/python3 - "$work/out/twoup.prn" "$work/out/twoup.tif" << 'EOF'
import re, sys
data = open(sys.argv[1], "rb").read()
sheets = re.findall(rb"@PJL ENTER LANGUAGE = [A-Z0-9]+\n(.*?)\n\x1b%-12345X\n", data, re.S)
if len(sheets) != 1:
    sys.exit("print-demo: the 2-up job came as %d sheets (%d bytes), not one" % (len(sheets), len(data)))
open(sys.argv[2], "wb").write(sheets[0])
EOF
tiffinfo "$work/out/twoup.tif"
