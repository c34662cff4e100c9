#!/usr/bin/env bash
# Driver install from a cabinet package: pelprintui (the package staged in
# the driver store, the model's files expanded from the cabinet into a
# staging folder that lands by rename, the registry entry written) against
# the least a peer must do for the same files: cabextract of the cabinet
# into a folder and a copy of the files to the driver's folder.
# The package holds a 24 MB module (half noise, half text), its resources
# and the fixture model's data files in one MSZIP cabinet made by gcab.
# Our run and the peer's alternate, run after run (10 each after one
# warm-up of each), so that load on the machine falls on both; medians of
# the wall time; the bar is a ratio of at most 1.5. The load average is noted.
#
#   bash bench/driver_install.sh [BUILD_FOLDER]    (default: build, a Release build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
for tool in gcab cabextract python3; do
  command -v "$tool" > /dev/null || { echo "driver_install: $tool is missing (bash scripts/deps.sh)" >&2; exit 1; }
done
[ -x "$build/bin/pelprintui" ] || { echo "driver_install: build pelprintui first" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR" "$work/files" "$work/pkg/amd64"

python3 "$here/driver/tools/ddd/dddgen.py" "$here/driver/tests/ddd/model7905.json" "$work/files" > /dev/null
python3 - "$work/files" << 'PY'
import random, sys
r = random.Random(62)
d = sys.argv[1]
noise = r.randbytes(12 << 20)
text = b"".join(b"[Model %d] DeviceName=PEL Wide 7905; Resolution=600; Tray=%d\r\n" % (i, i % 7)
                for i in range((12 << 20) // 60))[: 12 << 20]
open(d + "/h62pkg.so", "wb").write(noise + text)
open(d + "/h62pkg.res", "wb").write(b"1\tPEL Wide 7905\n" * 4000)
open(d + "/pelmn.ini", "wb").write(b"[PEL Wide 7905]\r\nPCLx643=PEL Wide 7905\r\n")
PY
files=(h62pkg.so h62pkg.res PW7905.DDD PW7905.SUB pelmn.ini)
(cd "$work/files" && gcab -c -z "$work/pkg/amd64/h62pkg.cab" "${files[@]}")
cat > "$work/pkg/package.inf" << 'INF'
[Version]
Signature="$Windows NT$"
Class=Printer
DriverVer=04/01/2013,1.10.0.0
[Manufacturer]
"PEL"=PEL,NTamd64
[PEL.NTamd64]
"PEL Wide 7905" = PW7905, PELWIDE7905
[PW7905]
CopyFiles=PW7905_FILES
DriverFile=h62pkg.dll
ConfigFile=h62pkg.dll
DataFile=PW7905.DDD
[PW7905_FILES]
h62pkg.dll
PW7905.DDD
PW7905.SUB
pelmn.ini
[SourceDisksNames.amd64]
1 = "PEL driver disk",h62pkg.cab,,\amd64
[SourceDisksFiles]
h62pkg.dll = 1
PW7905.DDD = 1
PW7905.SUB = 1
pelmn.ini = 1
INF

now_ns() { date +%s%N; }
ours() {  # $1: a fresh machine root
  PEL_ROOT=$1 "$build/bin/pelprintui" /ia /f "$work/pkg/package.inf" /h x64 /v 3 /m "PEL Wide 7905"
}
peer() {  # $1: a fresh folder
  mkdir -p "$1/x" "$1/driver"
  cabextract -q -d "$1/x" "$work/pkg/amd64/h62pkg.cab"
  cp "$1/x/"* "$1/driver/"
}
ours "$work/warm-ours"
peer "$work/warm-peer"
cmp "$work/warm-ours/spool/drivers/x64/3/PEL Wide 7905/h62pkg.so" "$work/warm-peer/driver/h62pkg.so"
a=() b=()
for i in $(seq 1 10); do
  t0=$(now_ns); ours "$work/ours-$i"; t1=$(now_ns); a+=($(((t1 - t0) / 1000)))
  t0=$(now_ns); peer "$work/peer-$i"; t1=$(now_ns); b+=($(((t1 - t0) / 1000)))
  rm -rf "$work/ours-$i" "$work/peer-$i"
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
ma=$(median "${a[@]}") mb=$(median "${b[@]}")
echo "package: $(stat -c %s "$work/pkg/amd64/h62pkg.cab") bytes of cabinet, $(du -cb "${files[@]/#/$work/files/}" | tail -1 | cut -f1) bytes expanded"
echo "pelprintui install: median ${ma} us of ${a[*]}"
echo "cabextract + cp:    median ${mb} us of ${b[*]}"
awk -v a="$ma" -v b="$mb" 'BEGIN { r = a / b; printf "ratio %.2f (bar 1.5): %s\n", r, r <= 1.5 ? "met" : "MISSED" }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
