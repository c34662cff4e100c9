#!/usr/bin/env bash
# A printer's settings through a settings folder onto a fresh spool root.
# Root A: the driver installed from the installation medium (pellu install),
# printer A with paper, copies, resolution and pages per sheet changed in its
# device mode through the settings access library, the printer data (PJL
# job header on), non-device data and font table its driver makes, per-user
# values in the driver's places (non-device data, a stamp, a paper margin,
# special pages, TMB information), the ten forms "Custom Size1" to
# "Custom Size10", the model's preset favourites made into the user's
# favourites by the driver's own code (favorite_devmode), and default and
# preference colour profiles (Ghostscript's) named in the device data of the
# device-data stand-in, which goes into the installed driver's version
# folder; `pellu save` into a folder.
# Root B: the driver installed from the medium again, printer B on a TCP/IP
# port where socat listens, C beside it on FILE:; `pellu load` onto B.
# B's forms have A's sizes, the values the store carries read the same on B,
# B's favourites are A's, B's device data names the profiles restored under
# <root>/Corvane/profile/, which are A's and open in Little CMS (python's
# ctypes), and examples/demo.pgs printed on A and on B (the job B's port
# received) gives the same PJL header and byte-identical TIFF pages, which
# tiffinfo reads with A's resolution; C, not loaded, gives another header.
#
#   bash scripts/settings_roundtrip_check.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
bin=$build/bin
medium=$build/medium
for f in pellu pelspool pelprint peldevmode pelplat peldma64.so peldevdata.so favorite_devmode; do
  [ -e "$bin/$f" ] || { echo "settings_roundtrip_check: $f is not built: skipped"; exit 77; }
done
[ -e "$medium/PATH.INI" ] && [ -d "$medium/drivers/PW7905" ] ||
  { echo "settings_roundtrip_check: the installation medium is not built (pelmedium): skipped"; exit 77; }
for tool in socat tiffinfo ss; do
  command -v "$tool" > /dev/null || { echo "settings_roundtrip_check: $tool is missing: skipped"; exit 77; }
done
icc=/usr/share/color/icc/ghostscript
for f in srgb.icc default_cmyk.icc default_gray.icc; do
  [ -r "$icc/$f" ] || { echo "settings_roundtrip_check: Ghostscript's $f is missing: skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-settings-XXXXXX")
listener=
cleanup() {
  [ -n "$listener" ] && kill "$listener" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin PEL_FAKE_TIME="2026-04-02 08:00:00"
export PELRECOVER_LOG=$work/recover.log
mkdir -p "$TMPDIR" "$work/out" "$work/a" "$work/b"

# shellcheck source=driver_setup.sh
. "$here/scripts/driver_setup.sh"
fail() {
  echo "settings_roundtrip_check: $*" >&2
  exit 1
}
header_of() { /usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" "$1" | /usr/bin/python3 -c \
  'import json, sys; print("".join(json.load(sys.stdin)["header"]), end="")'; }
# JOB's TIFF pages as PREFIX.1.tif, PREFIX.2.tif ...; their number.
pages_of() { /usr/bin/python3 - "$1" "$2" << 'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
pages = re.findall(rb"@PJL ENTER LANGUAGE = TIFF\n(.*?)\n\x1b%-12345X", data, re.S)
for n, page in enumerate(pages, 1):
    open("%s.%d.tif" % (sys.argv[2], n), "wb").write(page)
print(len(pages))
PY
}
forms_of() { "$bin/pelspool" list forms | cut -f2- | grep '^Custom Size' | sort; }
# The driver's favourites of a per-user key, one value a line; the selected
# position is not among what a settings folder carries.
favorites_of() { "$bin/pelplat" reg list "$1\\Favorite" | grep -v '^UserSelPosition' | sort; }
# The device-data stand-in in the version folder of the driver installed on
# the current root, where the tools look for the driver's library.
devdata_into_driver() {
  local version
  version=$(find "$PEL_ROOT/spool/drivers" -mindepth 2 -maxdepth 2 -type d -name 3 | head -1)
  [ -n "$version" ] || fail "no installed driver on $PEL_ROOT"
  cp "$bin/peldevdata.so" "$version/peldevdata.so"
  chmod 755 "$version/peldevdata.so"
}
# set_item PRINTER KEY ITEM dword NUMBER | text PATH: a device-data item of
# the stand-in (a path as it keeps texts, without a terminator).
set_item() {
  if [ "$4" = dword ]; then
    "$bin/pelspool" set-data "$1" "$3" dword "$5" --key "$2" > /dev/null
  else
    printf '%s' "$5" > "$work/item"
    "$bin/pelspool" set-data "$1" "$3" binary "$work/item" --key "$2" > /dev/null
  fi
}
# The text of a path item, its "\\" made "/".
path_item() {
  "$bin/pelplat" reg get "HKLM\\System\\CurrentControlSet\\control\\Print\\Printers\\$1\\$2" "$3" |
    tr -d , | xxd -r -p | tr '\\' /
}
# The printer's identifier as the store names its per-user key.
user_key_of() {
  local id
  id=$("$bin/pelplat" reg get "HKLM\\System\\CurrentControlSet\\control\\Print\\Printers\\$1\\PrinterDriverData" PRNID)
  [ -n "$id" ] || fail "the driver made no PRNID for $1"
  echo "HKCU\\Software\\Corvane\\Print Driver Data\\$(echo "$id" | tr -d , | tr a-f A-F)"
}
# The settings access library is a sanitizer build's like the programs:
# python takes the runtime first. grep reads all of ldd's list (-q would stop
# early, and under pipefail the SIGPIPE ldd then gets reads as "no runtime").
dma_preload=
if ldd "$bin/peldma64.so" | grep libasan > /dev/null; then
  dma_preload="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)"
fi

# Root A.
export PEL_ROOT=$work/a/root
mkdir -p "$PEL_ROOT"
"$bin/pellu" install "$medium" "PEL Wide 7905" || fail "the driver was not installed from the medium on A"
pel_printer "$bin" "$work/a" "PEL A" FILE:
# Roll paper, three copies, 300 x 300 dpi and two pages a sheet, set by the
# settings access library's numbers in the device mode the user interface
# left.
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
    answer = dma.DMA_SetValue(ctypes.byref(context), number, value)
    if answer != 1:
        sys.exit("settings_roundtrip_check: DMA_SetValue(%d, %d) answered %d" % (number, value, answer))
changed = bytearray(bytes(job)[:2932]) + devmode[2932:]
fields, = struct.unpack_from("<I", changed, 72)
struct.pack_into("<I", changed, 72, fields | 0x2 | 0x100 | 0x400)
open(sys.argv[2], "wb").write(changed)
PY
"$bin/pelspool" add-printer "PEL A" --driver "PEL Wide 7905" --port FILE: --devmode "$work/a/devmode.bin"
user_a=$(user_key_of "PEL A")
# The model's presets as the user's favourites, written by the driver.
"$bin/favorite_devmode" "PEL A" 1 "$work/a/favorite.bin" > /dev/null || fail "the driver made no favourites on A"
favorites_a=$(favorites_of "$user_a")
count=$(printf '%s\n' "$favorites_a" | grep -c '^User.[0-9]SelName' || true)
[ "$count" -ge 2 ] || fail "the driver made $count favourites on A, not two or more"
# Default and preference profiles named in A's device data.
devdata_into_driver
mkdir -p "$work/a/colour"
cp "$icc/srgb.icc" "$work/a/colour/Wide Monitor.icm"
cp "$icc/default_cmyk.icc" "$work/a/colour/wide-image.icc"
cp "$icc/default_gray.icc" "$work/a/colour/preference.icc"
for kind in "DeviceData:Wide Monitor.icm:wide-image.icc" "PreferenceDeviceData:preference.icc:Wide Monitor.icm"; do
  IFS=: read -r key monitor image <<< "$kind"
  set_item "PEL A" "$key" 286 dword 2
  set_item "PEL A" "$key" 471 dword 1
  set_item "PEL A" "$key" 472 dword 1
  set_item "PEL A" "$key" 289 text "$work/a/colour/$monitor"
  set_item "PEL A" "$key" 290 text "$work/a/colour/$image"
done
# Per-user values where the driver keeps them.
stamp=$(/usr/bin/python3 -c 'import sys; n = "Draft".encode("utf-16-le"); sys.stdout.write((n + bytes(308 - len(n))).hex())')
"$bin/pelplat" reg set "$user_a\\Stamps\\Others" "Stamp Version" REG_SZ "0.01" > /dev/null
"$bin/pelplat" reg set "$user_a\\Stamps" Draft REG_BINARY "$stamp" > /dev/null
"$bin/pelplat" reg set "$user_a\\Paper Margin" 9 REG_BINARY 0a000000140000001e00000028000000 > /dev/null
"$bin/pelplat" reg set "$user_a" N_DevSize REG_DWORD 6 > /dev/null
"$bin/pelplat" reg set "$user_a" N_Dev REG_BINARY 6e6f6e646576 > /dev/null
"$bin/pelplat" reg set "$user_a" TMBInfoSize REG_DWORD 4 > /dev/null
"$bin/pelplat" reg set "$user_a" TMBInfo REG_BINARY 74686d62 > /dev/null
"$bin/pelplat" reg set "$user_a" SPInfoSize REG_DWORD 2 > /dev/null
"$bin/pelplat" reg set "$user_a" SPInfo REG_BINARY 5350 > /dev/null
for i in 1 2 3 4 5 6 7 8 9 10; do
  "$bin/pelspool" add-form "Custom Size$i" $((100 + i)) $((200 + i))
done
forms_a=$(forms_of)
"$bin/pelprint" --printer "PEL A" --output "$work/out/a.prn" "$here/examples/demo.pgs"
data_key='HKLM\System\CurrentControlSet\control\Print\Printers\PEL A\PrinterDriverData'
"$bin/pelplat" reg list "$data_key" | cut -f1 | grep -v '^PRNID$' > "$work/a/data-values"
for v in PrinterDataSize N_DevSize FontSubTableSize; do
  grep -qx "$v" "$work/a/data-values" || fail "the driver left no $v on A"
done
"$bin/pellu" save "PEL A" "$work/settings"
for item in DEVMODE PRINTERDATA NONDEV FONT NONDEV_USER STAMPS PAPERMARGIN DEFINEPAPER TMBINFOUSER \
  SPECIALPAGEUSER FAVORITE; do
  grep -q "^$item=[1-9]" "$work/settings/setup.ini" || fail "setup.ini counts no $item"
done
for n in $(seq "$count"); do
  grep -qx "\[Favorite$(printf %02d "$n")\]" "$work/settings/setup.ini" || fail "setup.ini lists no favourite $n"
done
for name in "DefaultMonitor=Wide Monitor.icm" DefaultImage=wide-image.icc PreferenceMonitor=preference.icc \
  "PreferenceImage=Wide Monitor.icm"; do
  grep -qx "$name" "$work/settings/setup.ini" || fail "setup.ini names no $name"
done

# Root B: the driver from the medium again, B on a TCP/IP port with a
# listener behind it, C on a file.
export PEL_ROOT=$work/b/root
mkdir -p "$PEL_ROOT"
"$bin/pellu" install "$medium" "PEL Wide 7905" || fail "the driver was not installed from the medium on B"
devdata_into_driver
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
received=$work/out/b.prn
socat -u "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "OPEN:$received,creat,trunc" &
listener=$!
pel_wait_port 30 "$listener" "$port" || fail "socat does not listen on $port"
"$bin/pelspool" add-port "IP_127.0.0.1" "127.0.0.1:$port" --timeout 20 > /dev/null
pel_printer "$bin" "$work/b" "PEL B" "IP_127.0.0.1"
pel_printer "$bin" "$work/b" "PEL C" FILE:
user_b=$(user_key_of "PEL B")
[ "$user_b" != "$user_a" ] || fail "B has A's identifier"
"$bin/pellu" load "PEL B" "$work/settings" || fail "pellu load refused the folder"

[ "$(forms_of)" = "$forms_a" ] || fail "B's forms differ from A's"
while read -r v; do
  a=$(PEL_ROOT=$work/a/root "$bin/pelplat" reg get "$data_key" "$v")
  b=$("$bin/pelplat" reg get "${data_key/PEL A/PEL B}" "$v")
  [ "$a" = "$b" ] || fail "$v of the driver data reads otherwise on B than on A"
done < "$work/a/data-values"
for v in TMBInfo TMBInfoSize SPInfo SPInfoSize N_DevSize N_Dev "Stamps\\Draft" "Stamps\\Others\\Stamp Version" \
  "Paper Margin\\9"; do
  key=${v%\\*} name=${v##*\\}
  [ "$key" = "$v" ] && key= || key=\\$key
  a=$(PEL_ROOT=$work/a/root "$bin/pelplat" reg get "$user_a$key" "$name")
  b=$("$bin/pelplat" reg get "$user_b$key" "$name")
  [ "$a" = "$b" ] || fail "$v reads \"$b\" on B, \"$a\" on A"
done
[ "$(favorites_of "$user_b")" = "$favorites_a" ] || fail "B's favourites are not A's"
for kind in "DeviceData:Defaults:Wide Monitor.icm:wide-image.icc" \
  "PreferenceDeviceData:Preferences:preference.icc:Wide Monitor.icm"; do
  IFS=: read -r key folder monitor image <<< "$kind"
  for item in "289:$monitor" "290:$image"; do
    number=${item%%:*} name=${item#*:}
    path=$(path_item "PEL B" "$key" "$number")
    [ "$path" = "$PEL_ROOT/Corvane/profile/$folder/$name" ] || fail "B's $key $number names \"$path\""
    cmp -s "$path" "$work/a/colour/$name" || fail "B's $folder profile $name is not A's"
  done
done
/usr/bin/python3 - "$PEL_ROOT/Corvane/profile" << 'PY' || fail "a restored profile does not open in Little CMS"
import ctypes, ctypes.util, os, sys
lcms = ctypes.CDLL(ctypes.util.find_library("lcms2") or "liblcms2.so.2")
lcms.cmsOpenProfileFromFile.restype = ctypes.c_void_p
lcms.cmsCloseProfile.argtypes = [ctypes.c_void_p]
found = 0
for folder, _, names in os.walk(sys.argv[1]):
    for name in names:
        profile = lcms.cmsOpenProfileFromFile(os.path.join(folder, name).encode(), b"r")
        if not profile:
            sys.exit("settings_roundtrip_check: Little CMS cannot open %s" % name)
        lcms.cmsCloseProfile(profile)
        found += 1
if found != 4:
    sys.exit("settings_roundtrip_check: %d profiles restored, not 4" % found)
PY
"$bin/pelprint" --printer "PEL B" "$here/examples/demo.pgs"
wait "$listener" || true
listener=
"$bin/pelprint" --printer "PEL C" --output "$work/out/c.prn" "$here/examples/demo.pgs"

header_a=$(header_of "$work/out/a.prn")
case "$header_a" in *"COPIES = 3"*) ;; *) fail "A's job header does not carry its three copies" ;; esac
[ "$header_a" = "$(header_of "$received")" ] || fail "A and B have other PJL headers"
[ "$header_a" != "$(header_of "$work/out/c.prn")" ] || fail "C has A's PJL header without the load"
count_a=$(pages_of "$work/out/a.prn" "$work/out/a")
count_b=$(pages_of "$received" "$work/out/b")
# The demo's two pages on one sheet.
[ "$count_a" = 1 ] || fail "A's job holds $count_a pages, not the one sheet of two pages"
[ "$count_b" = "$count_a" ] || fail "B's job holds $count_b pages, A's $count_a"
for n in $(seq "$count_a"); do
  cmp -s "$work/out/a.$n.tif" "$work/out/b.$n.tif" || fail "page $n of A and of B differ"
  info=$(tiffinfo -D "$work/out/b.$n.tif" 2>&1) || fail "tiffinfo cannot read page $n of B: $info"
  case "$info" in *"Resolution: 300, 300"*) ;; *) fail "page $n of B is not at 300 x 300 dpi: $info" ;; esac
done
c_count=$(pages_of "$work/out/c.prn" "$work/out/c")
if [ "$c_count" = "$count_a" ] && cmp -s "$work/out/a.1.tif" "$work/out/c.1.tif"; then
  fail "C prints A's pages without the load"
fi
echo "settings_roundtrip_check: B has A's $count favourites and profiles and prints as A after the load, C does not"
