#!/usr/bin/env bash
# A preset favourite's settings used as a job's device mode reach the
# printer: the fixture model's driver, a job printed with the printer's
# default device mode and one with preset favourite 2 ("Poster": three
# copies, landscape) as the printer's device mode. Each job must pass
# pjl_check.py; the first carries "@PJL DEFAULT COPIES = 1" in its job
# header, the second "@PJL DEFAULT COPIES = 3".
#
#   bash scripts/favorite_job_check.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-favorite-XXXXXX")
trap 'rm -rf "$work"' EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/out"

# shellcheck source=driver_setup.sh
. "$here/scripts/driver_setup.sh"
pel_driver_folder "$here" "$bin" "$work"
pel_driver_printer "$bin" "$work" "PEL Favorite" FILE:

# header_has JOB LINE: JOB passes pjl_check.py and its header holds LINE.
header_has() {
  /usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" "$1" > "$1.json"
  /usr/bin/python3 - "$1.json" "$2" << 'PY'
import json, sys
header = json.load(open(sys.argv[1]))["header"]
if sys.argv[2] + "\n" not in header:
    sys.exit("favorite_job_check: %r is not in the job header: %r" % (sys.argv[2], header))
PY
}

"$bin/pelprint" --printer "PEL Favorite" --output "$work/out/before.prn" "$here/examples/demo.pgs"
header_has "$work/out/before.prn" "@PJL DEFAULT COPIES = 1"
name=$("$bin/favorite_devmode" "PEL Favorite" 2 "$work/favorite.bin")
[ "$name" = Poster ] || { echo "favorite_job_check: favourite 2 is \"$name\", not Poster" >&2; exit 1; }
"$bin/pelspool" add-printer "PEL Favorite" --driver "PEL Wide 7905" --port FILE: --devmode "$work/favorite.bin"
"$bin/pelprint" --printer "PEL Favorite" --output "$work/out/after.prn" "$here/examples/demo.pgs"
header_has "$work/out/after.prn" "@PJL DEFAULT COPIES = 3"
echo "favorite_job_check: the job with the Poster favourite carries 3 copies"
