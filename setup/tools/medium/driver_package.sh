#!/usr/bin/env bash
# One model's driver package for the installation medium: the driver's
# modules and its print preview (without their debugging sections) and the
# model's data files (made by driver/tools/ddd/pelwide_models.py, the model
# description of the shipped printer), plain in OUT/amd64 behind OUT/pelwide.inf.
#
#   driver_package.sh TOP BIN OUT MODEL_CODE "MODEL NAME" SECTION
set -euo pipefail
top=$1 bin=$2 out=$3 code=$4 model=$5 section=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-medium-XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out/amd64"
/usr/bin/python3 "$top/driver/tools/ddd/pelwide_models.py" "$code" "$work/model.json"
/usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$out/amd64" > /dev/null
for lib in pelrender pelui peldma64 peltifffile peltiffedit pelmultitiff pelmono; do
  objcopy --strip-debug "$bin/$lib.so" "$out/amd64/$lib.so"
done
cp "$bin/pelrender.res" "$bin/pelui.res" "$bin/pelres.res" "$out/amd64/"
# The print preview the driver starts from its folder, with the libraries
# it finds beside itself and its window layer: without them a job with the
# preview switch on could never be seen.
objcopy --strip-debug "$bin/pelview" "$out/amd64/pelview"
cp "$bin/pelview.res" "$out/amd64/"
for lib in libpelplatform libpelspooler libpelgdi libpeluser pelpresent_gtk; do
  [ -e "$bin/$lib.so" ] && objcopy --strip-debug "$bin/$lib.so" "$out/amd64/$lib.so"
done
data=$(cd "$out/amd64" && ls | grep -i '\.ddd$')
members=$(cd "$out/amd64" && ls)
{
  printf '[Version]\r\nSignature="$Windows NT$"\r\nClass=Printer\r\nDriverVer=04/01/2013,1.10.0.0\r\n'
  printf '[Manufacturer]\r\n%%Maker%%=PEL,NTamd64\r\n[PEL.NTamd64]\r\n"%s" = %s\r\n' "$model" "$section"
  # DataFile in the install section as well, where the installation tools read it.
  printf '[%s]\r\nCopyFiles=FILES\r\nDataFile=%s\r\nDataSection=DATA\r\n' "$section" "$data"
  printf '[DATA]\r\nDriverFile=pelrender.dll\r\nConfigFile=pelui.dll\r\nDataFile=%s\r\n' "$data"
  printf '[SourceDisksNames.amd64]\r\n1 = %%Disk%%,,,\\amd64\r\n[SourceDisksFiles]\r\n'
  printf 'pelrender.dll = 1\r\npelui.dll = 1\r\n'
  for f in $members; do
    case $f in pelrender.so | pelui.so) ;; *) printf '%s = 1\r\n' "$f" ;; esac
  done
  printf '[FILES]\r\npelrender.dll\r\npelui.dll\r\n'
  for f in $members; do
    case $f in pelrender.so | pelui.so) ;; *) printf '%s\r\n' "$f" ;; esac
  done
  printf '[Strings]\r\nMaker="PEL"\r\nDisk="PEL driver disk"\r\n'
} > "$out/pelwide.inf"
