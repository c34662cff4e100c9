#!/usr/bin/env bash
# Jobs through an LPR port reach the fake printer's LPD whole: the spooler
# sends them by RFC 1179 to its queue "lp". A test page (pelprintui /k) and
# examples/demo.pgs each land as one job that pjl_check.py reads as TIFF
# pages behind a PJL header and whose pages tiffinfo reads; the demo's bytes
# are the same as through the fake's raw port and through FILE:. A port of
# the LPR Port monitor, written in its registry form as the tools write it
# ("host:queue" with "Server Name" and "Printer Name"), carries the demo to
# the same queue byte for byte. The driver's printer data (its PRNID and
# settings) lie under the printer's "PrinterDriverData" key.
#
#   netlab.sh bash lpr_job_test.sh BIN_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
bin=$(cd "$1" && pwd)
. "$top/scripts/driver_setup.sh"
pel_fake_printer_lab lpr_job_test lprjob pelspool pelprint peldevmode pelprintui pelplat pelrender.so

export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"
pel_driver_package "$top" "$bin" "$work"
"$bin/pelprintui" /ia /K /f "$work/pkg/package.inf" /h "Windows x64" /v 3 /m "PEL Wide 7905"
"$bin/pelspool" add-port LAB_LPR 192.0.2.61 --lpr lp --timeout 20
"$bin/pelspool" add-port LAB_RAW 192.0.2.61:9100 --timeout 20
pel_printer "$bin" "$work" "PEL Lab" LAB_LPR
pel_printer "$bin" "$work" "PEL Raw" LAB_RAW
pel_printer "$bin" "$work" "PEL File" FILE:

jobs=$work/state/jobs/wide1
# wait_job N VIA: the fake's job N whole, received as it should be.
wait_job() {
  local meta
  meta=$jobs/$(printf %04d "$1").meta
  pel_wait 30 "$lab" "the fake's job $1" test -e "$meta" || { echo "lpr_job_test: job $1 did not land" >&2; exit 1; }
  /usr/bin/python3 - "$meta" "$2" << 'EOF'
import json, os, sys
meta = json.loads(open(sys.argv[1]).readline())
data = os.path.join(os.path.dirname(sys.argv[1]), meta["data"])
if meta["via"] != sys.argv[2] or meta["bytes"] != os.path.getsize(data) or "error" in meta or meta.get("aborted"):
    sys.exit("lpr_job_test: job metadata does not match: %r" % meta)
if sys.argv[2] == "lpd" and (meta.get("queue") != "lp" or not meta.get("user")):
    sys.exit("lpr_job_test: the control file or queue is missing: %r" % meta)
EOF
}
# pages DATA N: pjl_check reads N pages and tiffinfo decodes each.
pages() {
  /usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" --pages "$2" "$1" > /dev/null
  /usr/bin/python3 - "$1" "$work/page" << 'EOF'
import re, sys
data = open(sys.argv[1], "rb").read()
for n, page in enumerate(re.findall(rb"@PJL ENTER LANGUAGE = [A-Z0-9]+\n(.*?)\n\x1b%-12345X\n", data, re.S), 1):
    open("%s%d.tif" % (sys.argv[2], n), "wb").write(page)
EOF
  for ((n = 1; n <= $2; n++)); do tiffinfo -D "$work/page$n.tif" > /dev/null; done
}

"$bin/pelprintui" /k /n "PEL Lab"
wait_job 1 lpd
pages "$jobs/0001.data" 1

"$bin/pelprint" --printer "PEL Lab" "$top/examples/demo.pgs"
wait_job 2 lpd
pages "$jobs/0002.data" 2
"$bin/pelprint" --printer "PEL Raw" "$top/examples/demo.pgs"
wait_job 3 9100
"$bin/pelprint" --printer "PEL File" --output "$work/demo.prn" "$top/examples/demo.pgs"
cmp "$jobs/0002.data" "$jobs/0003.data" || { echo "lpr_job_test: LPR and raw bytes differ" >&2; exit 1; }
cmp "$jobs/0002.data" "$work/demo.prn" || { echo "lpr_job_test: LPR and FILE: bytes differ" >&2; exit 1; }
lpr_port='HKLM\SYSTEM\CurrentControlSet\Control\Print\Monitors\LPR Port\Ports\192.0.2.61:lp'
"$bin/pelplat" reg set "$lpr_port" "Server Name" REG_SZ 192.0.2.61
"$bin/pelplat" reg set "$lpr_port" "Printer Name" REG_SZ lp
"$bin/pelspool" list ports | grep -qxF "$(printf '192.0.2.61:lp\tlpr\t192.0.2.61:515\tlp\tbyte-counting off')" ||
  { echo "lpr_job_test: the LPR Port port is not listed" >&2; exit 1; }
pel_printer "$bin" "$work" "PEL Lpr Monitor" 192.0.2.61:lp
"$bin/pelprint" --printer "PEL Lpr Monitor" "$top/examples/demo.pgs"
wait_job 4 lpd
cmp "$jobs/0002.data" "$jobs/0004.data" || { echo "lpr_job_test: the LPR Port's bytes differ" >&2; exit 1; }
# The driver's own printer data lie at the printer's Windows key.
data_key='HKLM\SYSTEM\CurrentControlSet\Control\Print\Printers\PEL Lab\PrinterDriverData'
[ "$("$bin/pelplat" reg get "$data_key" PRNID | tr -cd , | wc -c)" = 15 ] &&
  "$bin/pelplat" reg get "$data_key" PrinterDataSize > /dev/null ||
  { echo "lpr_job_test: the driver's printer data are not under PrinterDriverData" >&2; exit 1; }
[ ! -e "$jobs/0005.meta" ] || { echo "lpr_job_test: more jobs landed than were sent" >&2; exit 1; }
echo "lpr_job_test: ok"
