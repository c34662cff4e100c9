#!/usr/bin/env bash
# InstallDriver (through `pellu install`) of a model at [System] Version 5.1
# from an SZDD medium against msexpand plus cp of the same files: ten
# interleaved runs each, a fresh root every run, medians, their ratio (the
# bar is 2) and the load average. Then a silent `uplift` of the family, timed
# by phase: an older driver's installation, the check, the real upgrade.
# Usage: bench/lu_install.sh BUILD_DIR (a Release build with pellu, uplift).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/lu_install.sh BUILD_DIR}" && pwd)
bin=$build/bin
command -v msexpand > /dev/null || { echo "needs msexpand (mscompress package)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-lu-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$here/tools/tests/media/make_media.py" "$work/disk" --form szdd > /dev/null
model="PEL Wide 7905"
# The files the engine copies, as they lie on the medium.
mapfile -t files < <(PEL_ROOT=$work/probe "$bin/pellu" files "$work/disk" "$model" | cut -f1 |
                     sed -e 's/\.dll$/.so/' -e 's/.$/_/')
fresh() {
  rm -rf "$work/root" "$work/tmp" "$work/copy"
  mkdir -p "$work/root/config" "$work/tmp" "$work/copy/x64"
  printf '[System]\nVersion=5.1\n' > "$work/root/config/platform.ini"
}
now() { date +%s%N; }
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
ours=() peer=()
for i in $(seq 10); do
  fresh
  s=$(now); PEL_ROOT=$work/root TMPDIR=$work/tmp "$bin/pellu" install "$work/disk" "$model" > /dev/null; e=$(now)
  ours+=($(( (e - s) / 1000 )))
  s=$(now)
  for f in "${files[@]}"; do
    msexpand < "$work/disk/$f" > "$work/copy/$f.x"
    cp "$work/copy/$f.x" "$work/copy/x64/$f"
  done
  e=$(now)
  peer+=($(( (e - s) / 1000 )))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
median() { printf '%s\n' "$@" | sort -n | sed -n '5,6p' | awk '{s += $1} END {print int(s / 2)}'; }
m1=$(median "${ours[@]}") m2=$(median "${peer[@]}")
echo "InstallDriver median ${m1} us, msexpand + cp median ${m2} us (${#files[@]} files)"
awk -v a="$m1" -v b="$m2" 'BEGIN {r = a / b; printf "ratio %.2f (bar 2): %s\n", r, r <= 2 ? "met" : "missed"}'

# A silent upgrade of one family, by phase: the plain medium's driver module
# at 1.0.0.0 installed, then the one at 1.10.0.0 upgrades it.
fresh
versioned() {  # MODULE VERSION: a module whose version resource says VERSION
  cp "$bin/Pelrecover32.so" "$1"
  printf '1 VERSIONINFO\nFILEVERSION 1,0,0,0\nBEGIN\n BLOCK "StringFileInfo"\n BEGIN\n  BLOCK "040904B0"\n  BEGIN\n   VALUE "FileVersion", "%s"\n  END\n END\n BLOCK "VarFileInfo"\n BEGIN\n  VALUE "Translation", 0x409, 1200\n END\nEND\n' "$2" > "$work/version.rc"
  "$bin/pelrc" --version-block "$work/version.rc" "$work/version.bin"
  objcopy --update-section .pelversion="$work/version.bin" "$1"
}
for m in older newer; do
  python3 "$here/tools/tests/media/make_media.py" "$work/$m" --models 1 > /dev/null
  cp "$bin/uplift" "$bin/LuRes.res" "$bin/LuSUTINI.so" "$work/$m/"
done
versioned "$work/older/pelrender.so" 1.0.0.0
versioned "$work/newer/pelrender.so" 1.10.0.0
phase() {
  local name=$1; shift
  local s e
  s=$(now); "$@" > /dev/null 2>&1 || true; e=$(now)
  echo "$name: $(( (e - s) / 1000 )) us"
}
export PEL_ROOT=$work/root TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin
printf '[System]\nVersion=5.2\n' > "$work/root/config/platform.ini"
phase "install of the older (engine)" "$bin/pellu" install "$work/older" "$model"
phase "check (uplift PELWIDECHK)" "$work/newer/uplift" PELWIDECHK
phase "upgrade (uplift PELWIDE)" "$work/newer/uplift" PELWIDE
installed=$("$bin/pellu" version "$work/root/spool/drivers/x64/3/$model/pelrender.so")
echo "installed driver after the upgrade: $installed"
