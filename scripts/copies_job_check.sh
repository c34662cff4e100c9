#!/usr/bin/env bash
# Copies chosen in a printer's preferences reach the printer: the fixture
# model's driver with the tests' fake configuration module (whose layout page
# takes the copies), a job printed before and one after `pelprops` kept 3
# copies as the user's own device mode. Each job must pass pjl_check.py, the
# first carry "@PJL DEFAULT COPIES = 1" in its job header and the second
# "@PJL DEFAULT COPIES = 3". Exit status 0 when all holds, 77 when the fake
# module is not built.
#
#   bash scripts/copies_job_check.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
bin=$build/bin
[ -e "$bin/fakeui.so" ] || { echo "copies_job_check: fakeui.so is not built: skipped"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-copies-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The fake module's window libraries are beside the programs.
export PEL_ROOT=$work/root TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin
unset PEL_UI PEL_FAKEUI_TRACE PEL_FAKEUI_SIZE PEL_FAKEUI_HAND_BACK PEL_FAKEUI_FAIL_EVENT
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/out"

# shellcheck source=driver_setup.sh
. "$here/scripts/driver_setup.sh"
pel_driver_folder "$here" "$bin" "$work"
cp "$bin/fakeui.so" "$bin/fakeui.res" "$work/driver/"
# The printer is made with the driver's own module, which gives its default
# device mode; the fake module then takes its place for the sheets.
pel_driver_printer "$bin" "$work" "PEL Copies" FILE:
"$bin/pelspool" add-driver "PEL Wide 7905" "$work/driver" --driver pelrender.dll --data PW7905.DDD \
  --config fakeui.so --depend fakeui.res

# header_has JOB LINE: JOB passes pjl_check.py and its header holds LINE.
header_has() {
  /usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" "$1" > "$1.json"
  /usr/bin/python3 - "$1.json" "$2" << 'EOF'
import json, sys
header = json.load(open(sys.argv[1]))["header"]
if sys.argv[2] + "\n" not in header:
    sys.exit("copies_job_check: %r is not in the job header: %r" % (sys.argv[2], header))
EOF
}

"$bin/pelprint" --printer "PEL Copies" --output "$work/out/before.prn" "$here/examples/demo.pgs"
header_has "$work/out/before.prn" "@PJL DEFAULT COPIES = 1"
# Headless, the fake page types the copies and presses OK itself.
PEL_FAKEUI_COPIES=3 "$bin/pelprops" "PEL Copies"
"$bin/pelprint" --printer "PEL Copies" --output "$work/out/after.prn" "$here/examples/demo.pgs"
header_has "$work/out/after.prn" "@PJL DEFAULT COPIES = 3"
echo "copies_job_check: the job after the preferences carries 3 copies"
