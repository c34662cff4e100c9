#!/usr/bin/env bash
# Writing a setup disk of the fixture family headless (diskwright through
# its scripted run: start-up, dialogs, setup.ini, the settings, the tools and
# the driver files) against `cp -a` of the same files, interleaved runs (5
# unless asked), medians, their ratio (the bar is 2) and the load average;
# xorriso's image time of the disk beside it. With perf, the CPU time (task-clock) of the
# writer and of `cp -a` too: on a shared machine it varies less than the
# wall time, which for the writer includes the syncs of the disk's files
# (on ext4 a journal commit, which waits for other programs' writes placed
# in it). Beside it, `cp -a` followed by an fsync of each file and folder of
# its copy: the same durability as the disk's.
# Usage: bench/setupdisk.sh BUILD_DIR [ROUNDS] (a build with diskwright_script
# and the pelmedium target's medium).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/setupdisk.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-5}
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-setupdisk-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin PEL_ROOT=$work/root
mkdir -p "$TMPDIR" "$PEL_ROOT/config"
printf '[System]\nVersion=10.0\n' > "$PEL_ROOT/config/platform.ini"
# shellcheck source=../scripts/driver_setup.sh
. "$here/scripts/driver_setup.sh"
cp -al "$build/medium" "$work/medium"
"$bin/pellu" install "$work/medium" "PEL Wide 7905" > /dev/null
"$bin/pelspool" add-port IP_127.0.0.1 127.0.0.1:9100 > /dev/null
for i in 1 2 3 4 5 6 7 8 9 10; do "$bin/pelspool" add-form "Custom Size$i" $((100 + i)) $((200 + i)); done
pel_printer "$bin" "$work" "PEL A" IP_127.0.0.1
now() { date +%s%N; }
# The disk's large files are written past the page cache; `cp -a` reads
# them from the cache, as the writer reads the medium's.
warm() { find "$1" -type f -exec cat {} + > /dev/null; }
# cpu COMMAND...: runs it, answers its CPU milliseconds (0 without perf).
cpu() {
  if command -v perf > /dev/null && perf stat -x, -e task-clock -o "$work/cpu" -- "$@" > /dev/null 2>&1; then
    grep task-clock "$work/cpu" | cut -d, -f1
  else
    "$@" > /dev/null
    echo 0
  fi
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
ours=() peer=() peerSync=() image=() oursCpu=() peerCpu=()
for i in $(seq "$rounds"); do
  rm -rf "$work/disk" "$work/copy" "$work/disk.iso"
  s=$(now); "$bin/diskwright_script" "$work/medium" "PEL A" IP_127.0.0.1 "$work/disk" > /dev/null; e=$(now)
  ours+=($(( (e - s) / 1000 )))
  warm "$work/disk"
  s=$(now); cp -a "$work/disk" "$work/copy"; e=$(now)
  peer+=($(( (e - s) / 1000 )))
  # The copy made as durable as the disk: an fsync of each of its files and
  # folders (coreutils sync with names), timed apart from the copy.
  s=$(now); find "$work/copy" -print0 | xargs -0 sync; e=$(now)
  peerSync+=($(( (e - s) / 1000 )))
  s=$(now); bash "$here/scripts/setupdisk-iso.sh" "$work/disk" "$work/disk.iso" 2> /dev/null; e=$(now)
  image+=($(( (e - s) / 1000 )))
  rm -rf "$work/disk" "$work/copy"
  oursCpu+=($(cpu "$bin/diskwright_script" "$work/medium" "PEL A" IP_127.0.0.1 "$work/disk"))
  warm "$work/disk"
  peerCpu+=($(cpu cp -a "$work/disk" "$work/copy"))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
# The middle value, or the mean of the two middle ones.
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print int((v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2)}'; }
m1=$(median "${ours[@]}") m2=$(median "${peer[@]}") m3=$(median "${image[@]}")
echo "disk written median ${m1} us, cp -a median ${m2} us ($(find "$work/disk" -type f | wc -l) files, $(du -sk "$work/disk" | cut -f1) KiB)"
awk -v a="$m1" -v b="$m2" 'BEGIN {r = a / b; printf "ratio %.2f (bar 2): %s\n", r, r <= 2 ? "met" : "missed"}'
m4=$(median "${peerSync[@]}")
awk -v a="$m1" -v b="$m2" -v c="$m4" 'BEGIN {printf "cp -a with its sync: median %d us (sync %d us), ours over it %.2f\n", b + c, c, a / (b + c)}'
echo "xorriso image median ${m3} us"
gmedian() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {printf "%.1f", (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2}'; }
c1=$(gmedian "${oursCpu[@]}") c2=$(gmedian "${peerCpu[@]}")
if [ "$c2" != "0.0" ]; then
  awk -v a="$c1" -v b="$c2" 'BEGIN {printf "CPU time medians: disk written %.1f ms, cp -a %.1f ms, ratio %.2f (bar 2): %s\n", a, b, a / b, a / b <= 2 ? "met" : "missed"}'
fi
