#!/usr/bin/env bash
# The printer driver's job reaches the fake printer whole: the driver
# installed from a driver package by pelprintui, examples/demo.pgs printed
# with pelprint to a spooler printer on the fake's TCP 9100 lands as
# one job, which pjl_check.py reads as two TIFF pages behind a PJL header,
# and whose first page tiffinfo reads.
#
#   netlab.sh bash driver_job_test.sh BIN_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
bin=$(cd "$1" && pwd)
. "$top/scripts/driver_setup.sh"
pel_fake_printer_lab driver_job_test fakejob pelspool pelprint peldevmode pelprintui pelrender.so

export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"
# The driver comes from a driver package, installed as the installer does.
pel_driver_package "$top" "$bin" "$work"
"$bin/pelprintui" /ia /K /f "$work/pkg/package.inf" /h "Windows x64" /v 3 /m "PEL Wide 7905"
"$bin/pelspool" add-port LAB_PORT "192.0.2.61:9100" --timeout 20
pel_printer "$bin" "$work" "PEL Lab" LAB_PORT
"$bin/pelprint" --printer "PEL Lab" "$top/examples/demo.pgs"

jobs=$work/state/jobs/wide1
pel_wait 30 "$lab" "the fake's first job" test -e "$jobs/0001.meta" || { echo "driver_job_test: no job landed" >&2; exit 1; }
/usr/bin/python3 - "$jobs/0001.meta" << 'EOF'
import json, os, sys
meta = json.loads(open(sys.argv[1]).readline())
data = os.path.join(os.path.dirname(sys.argv[1]), meta["data"])
if meta["via"] != "9100" or meta["bytes"] != os.path.getsize(data) or "error" in meta:
    sys.exit("driver_job_test: metadata does not match the job: %r" % meta)
EOF
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" --pages 2 "$jobs/0001.data" > /dev/null
# The first page as a TIFF reader sees it.
/usr/bin/python3 - "$jobs/0001.data" "$work/page1.tif" << 'EOF'
import re, sys
data = open(sys.argv[1], "rb").read()
page = re.search(rb"@PJL ENTER LANGUAGE = [A-Z0-9]+\n(.*?)\n\x1b%-12345X\n", data, re.S).group(1)
open(sys.argv[2], "wb").write(page)
EOF
tiffinfo -D "$work/page1.tif" > /dev/null
[ ! -e "$jobs/0002.meta" ] || { echo "driver_job_test: one job landed as two" >&2; exit 1; }
echo "driver_job_test: ok"
