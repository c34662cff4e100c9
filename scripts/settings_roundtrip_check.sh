#!/usr/bin/env bash
# A printer's settings through a settings folder onto a fresh spool root:
# printer A of the fixture model with a changed device mode (three copies),
# the printer data, non-device data and font table its driver makes at the
# first job, per-user values and its ten forms "Custom Size1" to
# "Custom Size10";
# `pellu save` into a folder; on a fresh root the driver added again and
# printer B made on a TCP/IP port (C beside it on FILE:); `pellu load` onto B.
# B's forms have A's sizes, the driver data and per-user values read the
# same on B, and
# examples/demo.pgs printed on A and on B gives the same PJL header and the
# same page bytes, where C, not loaded, gives another header.
#
#   bash scripts/settings_roundtrip_check.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
bin=$build/bin
for f in pellu pelspool pelprint peldevmode pelplat pelrender.so pelui.so; do
  [ -e "$bin/$f" ] || { echo "settings_roundtrip_check: $f is not built: skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-settings-XXXXXX")
trap 'rm -rf "$work"' EXIT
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
  'import json, sys; print(json.load(sys.stdin)["header"], end="")'; }
# The job's bytes after its PJL header: the pages.
pages_of() { /usr/bin/python3 - "$1" << 'PY'
import sys
job = open(sys.argv[1], "rb").read()
sys.stdout.buffer.write(job[job.index(b"@PJL ENTER LANGUAGE"):])
PY
}
forms_of() { "$bin/pelspool" list forms | cut -f2- | grep '^Custom Size' | sort; }

# Root A: the printer and its settings.
export PEL_ROOT=$work/a/root
mkdir -p "$PEL_ROOT"
pel_driver_folder "$here" "$bin" "$work/a"
pel_driver_printer "$bin" "$work/a" "PEL A" FILE:
# Three copies in the device mode the user interface left.
/usr/bin/python3 - "$work/a/devmode.bin" << 'PY'
import struct, sys
d = bytearray(open(sys.argv[1], "rb").read())
fields, = struct.unpack_from("<I", d, 72)
struct.pack_into("<I", d, 72, fields | 0x100)
struct.pack_into("<h", d, 86, 3)
open(sys.argv[1], "wb").write(d)
PY
"$bin/pelspool" add-printer "PEL A" --driver "PEL Wide 7905" --port FILE: --devmode "$work/a/devmode.bin"
printf '\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff\x01' > "$work/a/prnid"
"$bin/pelspool" set-data "PEL A" PRNID binary "$work/a/prnid"
user_a='HKCU\Software\Corvane\Print Driver Data\112233445566778899AABBCCDDEEFF01'
"$bin/pelplat" reg set "$user_a" TMBInfoSize REG_DWORD 4 > /dev/null
"$bin/pelplat" reg set "$user_a" TMBInfo REG_BINARY 74686d62 > /dev/null
"$bin/pelplat" reg set "$user_a" SPInfoSize REG_DWORD 2 > /dev/null
"$bin/pelplat" reg set "$user_a" SPInfo REG_BINARY 5350 > /dev/null
for i in 1 2 3 4 5 6 7 8 9 10; do
  "$bin/pelspool" add-form "Custom Size$i" $((100 + i)) $((200 + i))
done
forms_a=$(forms_of)
# The first job makes the driver's printer data, non-device data and font
# substitution table.
"$bin/pelprint" --printer "PEL A" --output "$work/out/a.prn" "$here/examples/demo.pgs"
data_key='HKLM\System\CurrentControlSet\control\Print\Printers\PEL A\PrinterDriverData'
"$bin/pelplat" reg list "$data_key" | cut -f1 | grep -v '^PRNID$' > "$work/a/data-values"
for v in PrinterDataSize N_DevSize FontSubTableSize; do
  grep -qx "$v" "$work/a/data-values" || fail "the driver left no $v on A"
done
"$bin/pellu" save "PEL A" "$work/settings"
for item in DEVMODE PRINTERDATA NONDEV FONT DEFINEPAPER TMBINFOUSER SPECIALPAGEUSER; do
  grep -q "^$item=[1-9]" "$work/settings/setup.ini" || fail "setup.ini counts no $item"
done

# Root B: the driver again, B on a TCP/IP port, C on a file; the jobs are
# taken from the spooler with --output.
export PEL_ROOT=$work/b/root
mkdir -p "$PEL_ROOT"
pel_driver_folder "$here" "$bin" "$work/b"
"$bin/pelspool" add-driver "PEL Wide 7905" "$work/b/driver" --driver pelrender.dll --data PW7905.DDD --config pelui.dll
"$bin/pelspool" add-port "IP_127.0.0.1" 127.0.0.1:9100 > /dev/null
pel_printer "$bin" "$work/b" "PEL B" "IP_127.0.0.1"
pel_printer "$bin" "$work/b" "PEL C" FILE:
printf '\x21\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff\x02' > "$work/b/prnid"
"$bin/pelspool" set-data "PEL B" PRNID binary "$work/b/prnid"
user_b='HKCU\Software\Corvane\Print Driver Data\212233445566778899AABBCCDDEEFF02'
"$bin/pellu" load "PEL B" "$work/settings" || fail "pellu load refused the folder"

[ "$(forms_of)" = "$forms_a" ] || fail "B's forms differ from A's"
while read -r v; do
  a=$(PEL_ROOT=$work/a/root "$bin/pelplat" reg get "$data_key" "$v")
  b=$("$bin/pelplat" reg get "${data_key/PEL A/PEL B}" "$v")
  [ "$a" = "$b" ] || fail "$v of the driver data reads otherwise on B than on A"
done < "$work/a/data-values"
for v in TMBInfo TMBInfoSize SPInfo SPInfoSize; do
  a=$(PEL_ROOT=$work/a/root "$bin/pelplat" reg get "$user_a" "$v")
  b=$("$bin/pelplat" reg get "$user_b" "$v")
  [ "$a" = "$b" ] || fail "$v reads \"$b\" on B, \"$a\" on A"
done
"$bin/pelprint" --printer "PEL B" --output "$work/out/b.prn" "$here/examples/demo.pgs"
"$bin/pelprint" --printer "PEL C" --output "$work/out/c.prn" "$here/examples/demo.pgs"
[ "$(header_of "$work/out/a.prn")" = "$(header_of "$work/out/b.prn")" ] || fail "A and B have other PJL headers"
[ "$(header_of "$work/out/a.prn")" != "$(header_of "$work/out/c.prn")" ] || fail "C has A's PJL header without the load"
pages_of "$work/out/a.prn" > "$work/out/a.pages"
pages_of "$work/out/b.prn" > "$work/out/b.pages"
[ "$(wc -c < "$work/out/a.pages")" -gt 1000 ] || fail "A's job holds no pages"
cmp -s "$work/out/a.pages" "$work/out/b.pages" || fail "A's and B's pages differ"
echo "settings_roundtrip_check: B prints as A after the load, C does not"
