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
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/files" "$work/pkg/amd64" "$work/expected" "$work/out"

/usr/bin/python3 "$here/scripts/demo_model.py" "$here/driver/tests/ddd/model7905.json" "$work/model.json"
/usr/bin/python3 "$here/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/files" > /dev/null
libs=(peldma64 peltifffile peltiffedit pelmultitiff pelmono)
# Without their debugging sections: a sanitizer build's modules are 500 MB with them.
for lib in pelrender "${libs[@]}"; do objcopy --strip-debug "$bin/$lib.so" "$work/files/$lib.so"; done
cp "$bin/pelrender.res" "$work/files/"
# No user-interface module yet: an empty one stands in, as in the demo.
: > "$work/files/pelui.so"
: > "$work/files/pelui.res"
members=$(cd "$work/files" && ls)
(cd "$work/files" && gcab -c -z "$work/pkg/amd64/driver.cab" $members)
cabextract -q -d "$work/expected" "$work/pkg/amd64/driver.cab"
{
  printf '[Version]\r\nSignature="$Windows NT$"\r\nClass=Printer\r\nDriverVer=04/01/2013,1.10.0.0\r\n'
  printf '[Manufacturer]\r\n%%Maker%%=PEL,NTamd64\r\n[PEL.NTamd64]\r\n"PEL Wide 7905" = PW7905\r\n'
  printf '[PW7905]\r\nCopyFiles=FILES\r\nDataSection=DATA\r\n'
  printf '[DATA]\r\nDriverFile=pelrender.dll\r\nConfigFile=pelui.dll\r\nDataFile=PW7905.DDD\r\n'
  printf '[FILES]\r\npelrender.dll\r\npelui.dll\r\n'
  printf '[SourceDisksNames.amd64]\r\n1 = %%Disk%%,driver.cab,,\\amd64\r\n[SourceDisksFiles]\r\n'
  printf 'pelrender.dll = 1\r\npelui.dll = 1\r\n'
  for f in $members; do
    case $f in pelrender.* | pelui.*) ;; *) printf '%s = 1\r\n' "$f" ;; esac
  done
  printf '[FILES]\r\n'
  for f in $members; do
    case $f in pelrender.* | pelui.*) ;; *) printf '%s\r\n' "$f" ;; esac
  done
  printf '[Strings]\r\nMaker="PEL"\r\nDisk="PEL driver disk"\r\n'
} > "$work/pkg/package.inf"

"$bin/pelprintui" /ia /K /f "$work/pkg/package.inf" /h "Windows x64" /v 3 /m "PEL Wide 7905"
folder=$PEL_ROOT/spool/drivers/x64/3/"PEL Wide 7905"
diff <(cd "$folder" && ls) <(cd "$work/expected" && ls)
for f in $members; do cmp "$folder/$f" "$work/expected/$f"; done

"$bin/pelspool" add-printer "PEL Package" --driver "PEL Wide 7905" --port FILE:
"$bin/peldevmode" "PEL Package" "$work/devmode.bin"
"$bin/pelspool" add-printer "PEL Package" --driver "PEL Wide 7905" --port FILE: --devmode "$work/devmode.bin"
# The module's settings tables stay reachable only while it is mapped, and
# pelprint unloads it at its end: a sanitizer build looks for no leaks there.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$bin/pelprint" --printer "PEL Package" --output "$work/out/job.prn" "$here/examples/demo.pgs"
/usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" "$work/out/job.prn" > "$work/out/check.json"
echo "package_print_check: the driver from the cabinet printed $(stat -c %s "$work/out/job.prn") bytes; PJL checked"
