#!/usr/bin/env bash
# The wizard's start-up to its first page's frame, headless, with the scripted
# stand-in as the dispatcher (Initialize, the language, the model list and a
# PDL list per model): each run starts pelsetup in a program folder, draws
# page 8 to a PNG and ends there, so the time is an upper bound of start-up to
# the first frame. English and Japanese runs interleaved, ten each; medians,
# the bar (500 ms) and the load average.
# Usage: bench/pelsetup_startup.sh BUILD_DIR (a Release build with the
# pelsetup, pelwiz_standin and pelsetup_full_res targets).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/pelsetup_startup.sh BUILD_DIR}" && pwd)
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-pelsetup-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
program=$work/medium/setup
mkdir -p "$program" "$work/root" "$work/tmp"
cp "$bin/pelsetup" "$build/setup/wizard/pelsetup_full.res" "$program/"
mv "$program/pelsetup_full.res" "$program/pelsetup.res"
cp "$here/setup/wizard/medium/pelsetup.ini" "$here/setup/wizard/medium/pelsetup.xml" "$program/"
cp "$bin/pelwiz_standin.so" "$program/pelhub.so"
cat > "$program/standin.script" <<'SCRIPT'
Get|Model List|answer=<root><info_type>info</info_type><info_number>2</info_number><data_0><string>PEL Wide 7905</string></data_0><data_1><string>PEL Wide 2817</string></data_1></root>
SetTarget|*|result=1
Get|PDL List|answer=<root><info_type>info</info_type><info_number>1</info_number><data_0><string>TIFF</string></data_0></root>
SCRIPT
export PEL_ROOT=$work/root TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin
now() { date +%s%N; }
run() {
  rm -rf "$work/png"
  mkdir -p "$work/png"
  local s e
  s=$(now)
  LC_ALL=$1 PEL_UI=png:$work/png "$program/pelsetup" > /dev/null 2>&1
  e=$(now)
  [ -f "$work/png/frame-0000.png" ] || { echo "no frame in $1" >&2; exit 1; }
  echo $(( (e - s) / 1000 ))
}
run C.UTF-8 > /dev/null  # the page cache warm
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
en=() ja=()
for _ in $(seq 10); do
  en+=($(run en_US.UTF-8))
  ja+=($(run ja_JP.UTF-8))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
median() { printf '%s\n' "$@" | sort -n | sed -n '5,6p' | awk '{s += $1} END {print int(s / 2)}'; }
m1=$(median "${en[@]}") m2=$(median "${ja[@]}")
echo "start-up to the first frame, English median ${m1} us, Japanese median ${m2} us"
awk -v a="$m1" -v b="$m2" 'BEGIN {m = a > b ? a : b; printf "slower median %.1f ms (bar 500 ms): %s\n", m / 1000, m < 500000 ? "met" : "missed"}'
echo "the stand-in was asked: $(cut -d'|' -f1 "$program/standin.calls" | grep -v ' end=' | sort | uniq -c | tr -s ' ' | tr '\n' ',')"
