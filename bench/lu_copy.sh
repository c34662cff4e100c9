#!/usr/bin/env bash
# TzLu_CopyFile (through `pellu copy`) of a 50 MB SZDD file against msexpand:
# ten interleaved runs each, medians, their ratio (the bar is 1.5) and the
# load average before and after. Usage: bench/lu_copy.sh BUILD_DIR (a Release
# build with pellu).
set -euo pipefail
build=${1:?usage: bench/lu_copy.sh BUILD_DIR}
pellu=$build/bin/pellu
command -v mscompress > /dev/null && command -v msexpand > /dev/null || { echo "needs mscompress"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Text-like data, so the LZ coder has repeats to find: a file of our own.
python3 - "$work/plain.dll" <<'PY'
import random, sys
random.seed(7)
words = [bytes(random.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(random.randint(2, 9))) for _ in range(4000)]
with open(sys.argv[1], "wb") as f:
    size = 0
    while size < 50 * 1000 * 1000:
        line = b" ".join(random.choice(words) for _ in range(12)) + b"\n"
        f.write(line)
        size += len(line)
PY
# mscompress writes NAME_ beside NAME; the medium's form replaces the last
# character instead.
mscompress "$work/plain.dll"
mv "$work/plain.dll_" "$work/plain.dl_"
rm "$work/plain.dll"
status=0
"$pellu" copy "$work/plain.dll" "$work/check.dll" || status=$?
if [ "$status" -ne 0 ]; then
  echo "pellu copy cannot expand the file (exit $status): nothing to measure"
  exit 1
fi
msexpand < "$work/plain.dl_" > "$work/peer.dll"
cmp "$work/check.dll" "$work/peer.dll"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
ours=() peer=()
for i in $(seq 10); do
  rm -f "$work/out.dll"
  s=$(date +%s%N); "$pellu" copy "$work/plain.dll" "$work/out.dll" > /dev/null; e=$(date +%s%N)
  ours+=($(( (e - s) / 1000 )))
  s=$(date +%s%N); msexpand < "$work/plain.dl_" > "$work/peer.dll"; e=$(date +%s%N)
  peer+=($(( (e - s) / 1000 )))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
median() { printf '%s\n' "$@" | sort -n | sed -n '5,6p' | awk '{s += $1} END {print int(s / 2)}'; }
m1=$(median "${ours[@]}") m2=$(median "${peer[@]}")
echo "pellu copy median ${m1} us, msexpand median ${m2} us"
awk -v a="$m1" -v b="$m2" 'BEGIN {r = a / b; printf "ratio %.2f (bar 1.5): %s\n", r, r <= 1.5 ? "met" : "missed"}'
