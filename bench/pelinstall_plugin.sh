#!/usr/bin/env bash
# pelinstall install of the lab's fake printer (PEL Wide 7905 at
# 192.0.2.61) through the dispatcher and the plug-in against --direct of
# the same printer, real clock, fresh spool roots, by turns; medians of the
# rounds. The plug-in's extra time is its search of the network, reported
# apart: pelinstall's own search and SetTarget (its --times line), and the
# search the Install Printer Driver action makes again (the same broadcast
# search, timed as a `pelinstall discover` in each round). The rest, the
# plug-in's total less both, is held against the direct installation: the
# bar is 1.2 times.
#
#   bash bench/pelinstall_plugin.sh [BUILD_FOLDER] [ROUNDS]   (default build, 5)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
bin=$build/bin
here=$top/setup/tests/lab
if [ "${PEL_NETLAB:-}" != 1 ]; then
  [ -x "$build/medium/setup/pelinstall" ] || { echo "pelinstall_plugin: build the pelmedium target first" >&2; exit 1; }
  exec bash "$top/scripts/netlab.sh" bash "$0" "$build" "$rounds"
fi
. "$top/scripts/driver_setup.sh"
pel_fake_printer_lab pelinstall_plugin pluginbench pelinstall pelspool
address=192.0.2.61

now() { date +%s%N; }
# run KIND: one installation on a fresh root; "KIND total_ms search_ms".
run() {
  local root start end search=0
  root=$(mktemp -d "$work/root-XXXXXX")
  start=$(now)
  case $1 in
    direct)
      PEL_ROOT=$root "$bin/pelinstall" install --direct --medium "$build/medium" --model "PEL Wide 7905" \
        --address "$address" > "$work/said" 2>&1 ;;
    plugin)
      PEL_ROOT=$root "$build/medium/setup/pelinstall" install --address "$address" --times > "$work/said" 2>&1 ;;
    discover)
      PEL_ROOT=$root "$build/medium/setup/pelinstall" discover > "$work/said" 2>&1 ;;
  esac || { echo "pelinstall_plugin: $1 failed: $(cat "$work/said")" >&2; exit 1; }
  end=$(now)
  [ "$1" != plugin ] || search=$(awk '/^Times:/ { print $5 }' "$work/said")
  echo "$1 $(((end - start) / 1000000)) ${search:-0}"
  rm -rf "$root"
}

run direct > /dev/null
run plugin > /dev/null
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
: > "$work/results"
for ((r = 1; r <= rounds; r++)); do
  for kind in direct plugin discover; do run "$kind" >> "$work/results"; done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/python3 - "$work/results" "$rounds" << 'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    kind, total, search = line.split()
    runs.setdefault(kind, []).append((float(total), float(search)))
med = lambda k, i: statistics.median(r[i] for r in runs[k])
direct, plugin, own, again = med("direct", 0), med("plugin", 0), med("plugin", 1), med("discover", 0)
rest = plugin - own - again
print("rounds: %s (medians, ms, real clock)" % sys.argv[2])
print("direct install                     %8.0f" % direct)
print("through the plug-in                %8.0f" % plugin)
print("  its search and SetTarget         %8.0f" % own)
print("  the action's search (discover)   %8.0f" % again)
print("  the rest                         %8.0f  (%.2f of direct, bar 1.2)" % (rest, rest / direct))
PY
