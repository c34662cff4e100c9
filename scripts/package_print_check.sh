#!/usr/bin/env bash
# The printer driver installed from a driver package and printing: the
# rendering module, its libraries and the fixture model's data (with a PJL
# job header) go into one gcab cabinet behind an INF; pelprintui installs
# the model from it; a printer on FILE: prints examples/demo.pgs, and the
# job must pass pjl_check.py. The driver folder must equal what cabextract
# makes of the cabinet. Exit status 0 when all holds.
#
#   bash scripts/package_print_check.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-pkgprint-XXXXXX")
trap 'rm -rf "$work"' EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/out"

# shellcheck source=driver_setup.sh
. "$here/scripts/driver_setup.sh"
pel_driver_package "$here" "$bin" "$work"
members=$(cd "$work/files" && ls)

"$bin/pelprintui" /ia /K /f "$work/pkg/package.inf" /h "Windows x64" /v 3 /m "PEL Wide 7905"
folder=$PEL_ROOT/spool/drivers/x64/3/"PEL Wide 7905"
diff <(cd "$folder" && ls) <(cd "$work/expected" && ls)
for f in $members; do cmp "$folder/$f" "$work/expected/$f"; done

pel_printer "$bin" "$work" "PEL Package" FILE:
"$bin/pelprint" --printer "PEL Package" --output "$work/out/job.prn" "$here/examples/demo.pgs"
/usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" "$work/out/job.prn" > "$work/out/check.json"
echo "package_print_check: the driver from the cabinet printed $(stat -c %s "$work/out/job.prn") bytes; PJL checked"
