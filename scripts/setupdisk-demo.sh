#!/usr/bin/env bash
# A setup disk end to end. Root A: the driver installed from the built
# installation medium, printer "PEL A" on a TCP/IP port with paper, copies,
# resolution and pages per sheet changed in its device mode, and the demo
# drawing printed to a file. diskwright, run headless with its dialogs
# answered by a script, writes A's setup disk; scripts/setupdisk-iso.sh makes
# it an ISO image, which isoinfo lists and osirrox extracts into a tree that
# is read-only (a read-only bind mount where a mount namespace can be made,
# and without write permission in any case). On a fresh root B the disk's
# "setup" (the runner, as root) installs the driver, makes the port from the
# disk's TCP/IP record, the printer and its settings; the demo drawing
# printed there reaches socat on that port with A's PJL header and
# byte-identical pages; the extracted tree is unchanged. The script prints
# the header and what tiffinfo says of each page.
#   bash scripts/setupdisk-demo.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
bin=$build/bin
medium=$build/medium
for f in pellu pelspool pelprint peldevmode pelplat peldma64.so diskwright_script; do
  [ -e "$bin/$f" ] || { echo "setupdisk-demo: $f is not built: skipped"; exit 77; }
done
[ -e "$medium/diskwright" ] && [ -e "$medium/setu_" ] && [ -d "$medium/drivers/PW7905" ] ||
  { echo "setupdisk-demo: the installation medium with the setup-disk tools is not built (pelmedium): skipped"; exit 77; }
for tool in socat tiffinfo ss xorriso osirrox isoinfo; do
  command -v "$tool" > /dev/null || { echo "setupdisk-demo: $tool is missing (scripts/deps.sh): skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-setupdisk-XXXXXX")
listener=
cleanup() {
  [ -n "$listener" ] && kill "$listener" 2> /dev/null || true
  chmod -R u+w "$work" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin PEL_FAKE_TIME="2026-04-02 08:00:00"
export PELRECOVER_LOG=$work/recover.log
mkdir -p "$TMPDIR" "$work/out" "$work/a" "$work/b"
# shellcheck source=driver_setup.sh
. "$here/scripts/driver_setup.sh"
fail() {
  echo "setupdisk-demo: $*" >&2
  exit 1
}
header_of() { /usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" "$1" | /usr/bin/python3 -c \
  'import json, sys; print("".join(json.load(sys.stdin)["header"]), end="")'; }
pages_of() { /usr/bin/python3 - "$1" "$2" << 'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
pages = re.findall(rb"@PJL ENTER LANGUAGE = TIFF\n(.*?)\n\x1b%-12345X", data, re.S)
for n, page in enumerate(pages, 1):
    open("%s.%d.tif" % (sys.argv[2], n), "wb").write(page)
print(len(pages))
PY
}
dma_preload=
if ldd "$bin/peldma64.so" | grep libasan > /dev/null; then
  dma_preload="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)"
fi
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The medium as it lies, hard-linked (nothing here writes into it).
cp -al "$medium" "$work/medium"

# Root A.
export PEL_ROOT=$work/a/root
mkdir -p "$PEL_ROOT"
"$bin/pellu" install "$work/medium" "PEL Wide 7905" > /dev/null || fail "the driver was not installed on A"
"$bin/pelspool" add-port "IP_127.0.0.1" "127.0.0.1:$port" --timeout 20 > /dev/null
for i in 1 2 3 4 5 6 7 8 9 10; do
  "$bin/pelspool" add-form "Custom Size$i" $((100 + i)) $((200 + i))
done
pel_printer "$bin" "$work/a" "PEL A" "IP_127.0.0.1"
# Roll paper, three copies, 300 x 300 dpi and two pages a sheet.
LD_PRELOAD=$dma_preload ASAN_OPTIONS=detect_leaks=0 /usr/bin/python3 - "$bin/peldma64.so" "$work/a/devmode.bin" << 'PY'
import ctypes, struct, sys
dma = ctypes.CDLL(sys.argv[1])
class Context(ctypes.Structure):
    _fields_ = [("caller", ctypes.c_ubyte * 264), ("name", ctypes.c_char * 264),
                ("jobSettings", ctypes.c_void_p), ("printerData", ctypes.c_void_p)]
devmode = open(sys.argv[2], "rb").read()
job = (ctypes.c_ubyte * 5004).from_buffer_copy(devmode[:2932] + bytes(5004 - 2932))
context = Context()
context.jobSettings = ctypes.addressof(job)
for number, value in ((8, 257), (12, 3), (14, 0x012C012C), (295, 2)):
    if dma.DMA_SetValue(ctypes.byref(context), number, value) != 1:
        sys.exit("setupdisk-demo: DMA_SetValue(%d, %d) failed" % (number, value))
changed = bytearray(bytes(job)[:2932]) + devmode[2932:]
fields, = struct.unpack_from("<I", changed, 72)
struct.pack_into("<I", changed, 72, fields | 0x2 | 0x100 | 0x400)
open(sys.argv[2], "wb").write(changed)
PY
"$bin/pelspool" add-printer "PEL A" --driver "PEL Wide 7905" --port "IP_127.0.0.1" --devmode "$work/a/devmode.bin"
"$bin/pelprint" --printer "PEL A" --output "$work/out/a.prn" "$here/examples/demo.pgs"

# A's setup disk, written by diskwright from the medium.
"$bin/diskwright_script" "$work/medium" "PEL A" IP_127.0.0.1 "$work/disk" > "$work/out/diskwright.log" ||
  { cat "$work/out/diskwright.log" >&2; fail "diskwright wrote no disk"; }
grep -q "^box: The setup disk was written.$" "$work/out/diskwright.log" || fail "diskwright did not say the disk was written"

# The ISO image, its listing and its read-only extraction.
bash "$here/scripts/setupdisk-iso.sh" "$work/disk" "$work/disk.iso"
isoinfo -R -l -i "$work/disk.iso" > "$work/out/listing"
for entry in "Directory listing of /LuInst/" " setup " " setup.dat " " setup.ini " " SUT.INI " " LuRes.res " \
  " pelwide.inf " " pelwide.cat " " DEVMODE "; do
  grep -qF -- "$entry" "$work/out/listing" || fail "the image's listing has no \"$entry\""
done
grep -E '^-r.xr.xr.x .* setup $' "$work/out/listing" > /dev/null || fail "the image's setup is not executable"
mkdir -p "$work/x"
osirrox -indev "$work/disk.iso" -extract / "$work/x" 2> /dev/null
chmod -R a-w "$work/x"
sums() { (cd "$work/x" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 openssl dgst -sha256 -r); }
sums > "$work/out/before"

# Root B: nothing but its configuration; a listener on the disk's port.
export PEL_ROOT=$work/b/root
mkdir -p "$PEL_ROOT"
received=$work/out/b.prn
socat -u "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "OPEN:$received,creat,trunc" &
listener=$!
pel_wait_port 30 "$listener" "$port" || fail "socat does not listen on $port"
status=0
if unshare -m true 2> /dev/null; then
  unshare -m /bin/sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$1/setup"' sh "$work/x" \
    > "$work/out/setup.log" 2>&1 || status=$?
else
  "$work/x/setup" > "$work/out/setup.log" 2>&1 || status=$?
fi
[ "$status" -eq 0 ] || { cat "$work/out/setup.log" >&2; fail "setup ended with $status"; }
sums > "$work/out/after"
cmp -s "$work/out/before" "$work/out/after" || fail "setup changed the disk"
"$bin/pelspool" list drivers | grep -q "^PEL Wide 7905	" || fail "no driver on B"
"$bin/pelspool" list ports | grep -q "IP_127.0.0.1" || fail "no port IP_127.0.0.1 on B: $("$bin/pelspool" list ports; "$bin/pelspool" list printers; cat "$work/out/setup.log")"
"$bin/pelspool" list printers | grep -q "^PEL A	PEL Wide 7905	IP_127.0.0.1" || fail "no printer PEL A on B"
"$bin/pelprint" --printer "PEL A" "$here/examples/demo.pgs"
# socat ends once the job's connection closes.
pel_wait 60 - "socat to take the job" pel_ended "$listener" || fail "the job did not reach the port"
wait "$listener" 2> /dev/null || true
listener=

header_a=$(header_of "$work/out/a.prn")
[ "$header_a" = "$(header_of "$received")" ] || fail "the printer made from the disk has another PJL header"
count_a=$(pages_of "$work/out/a.prn" "$work/out/a")
count_b=$(pages_of "$received" "$work/out/b")
[ "$count_a" -gt 0 ] && [ "$count_a" = "$count_b" ] || fail "A printed $count_a pages, B $count_b"
for n in $(seq "$count_a"); do
  cmp -s "$work/out/a.$n.tif" "$work/out/b.$n.tif" || fail "page $n of A and of B differ"
done
echo "The printer made from the setup disk's ISO image on a fresh root prints with this PJL header:"
printf '%s\n' "$header_a"
for n in $(seq "$count_b"); do
  echo "--- page $n"
  tiffinfo "$work/out/b.$n.tif" 2> /dev/null | sed -n '/Image Width/,/Planar/p'
done
echo "PASS"
