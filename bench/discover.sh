#!/usr/bin/env bash
# The wizard's network search, "pelinstall discover" from the built medium,
# beside the CUPS snmp backend run directly, in the lab (scripts/netlab.sh):
# the lab's fake printer stands for 50 and then for 253 printers of
# 192.0.2.0/24 (its SNMP responder and its PJL on every address). Each round
# runs, in turn:
#   cups     /usr/lib/cups/backend/snmp with a CUPS_SERVERROOT of its own
#            (the lab's community "walnut", the subnet's broadcast address)
#   library  pelinstall discover --community walnut, the medium as built
#            (through the management library)
#   own      the same from a copy of the medium without pelmgmt.so (the
#            plug-in's own SNMP engine)
# Every output line is stamped when it arrives. Reported per printer count
# and way: the median over the rounds of the time to the last listed device
# and of the count, and the load average at the runs. The bar: every device
# listed exactly once, and each of our ways' time to its last device at most
# the CUPS backend's at 50 printers and at most half of it at 253. Not run
# by CI.
#
#   bash bench/discover.sh [BUILD_FOLDER] [ROUNDS]   (Release build; default build, 5)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
backend=/usr/lib/cups/backend/snmp
if [ "${PEL_NETLAB:-}" != 1 ]; then
  [ -x "$backend" ] || { echo "discover: no CUPS snmp backend ($backend; Debian package cups)" >&2; exit 1; }
  [ -x "$build/medium/setup/pelinstall" ] || { echo "discover: build the pelmedium target first" >&2; exit 1; }
  exec bash "$top/scripts/netlab.sh" bash "$0" "$build" "$rounds"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pel-discover-XXXXXX")
export TMPDIR=$work
fake=
stop_fake() {
  if [ -n "$fake" ]; then
    kill -TERM "$fake" 2> /dev/null || true
    wait "$fake" 2> /dev/null || true
  fi
  fake=
}
trap 'stop_fake; rm -rf "$work"' EXIT

# The own engine's medium: a copy without pelmgmt.so. Its programs find the
# build's libraries by their run path only from the build's own medium.
cp -a "$build/medium" "$work/medium-own"
rm -f "$work/medium-own/setup/ComDLL/SubDLL/pelmgmt.so"
export LD_LIBRARY_PATH="$build/bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
mkdir -p "$work/cups"
printf 'Address 192.0.2.255\nCommunity walnut\n' > "$work/cups/snmp.conf"

# run.py WAY LOG COMMAND...: runs the command, stamps each line of its
# output with the seconds since the start, and prints "SECONDS COUNT UNIQUE":
# the stamp of the last listed device, the devices listed and the distinct
# addresses among them.
cat > "$work/run.py" << 'EOF'
import re, subprocess, sys, time
way, log = sys.argv[1], sys.argv[2]
start = time.monotonic()
p = subprocess.Popen(sys.argv[3:], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
last, found = 0.0, []
with open(log, "w") as out:
    for line in p.stdout:
        t = time.monotonic() - start
        out.write("%.3f %s" % (t, line))
        m = re.match(r"network [a-z]+://([0-9.]+)", line) if way == "cups" else re.match(r"IPv4: ([0-9.]+)$", line)
        if m:
            last = t
            found.append(m.group(1))
p.wait()
print("%.3f %d %d" % (last, len(found), len(set(found))))
EOF

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "discover: $rounds rounds; machine: $(nproc) cores"
missed=0
for count in 50 253; do
  python3 - "$count" > "$work/fixture.json" << 'EOF'
import json, sys
n = int(sys.argv[1])
printers = [{"name": "p%d" % i, "addresses": ["192.0.2.%d/24" % i], "mac": "02:00:5E:10:21:%02X" % i,
             "model": "PEL Wide 7905", "sysObjectID": ".1.3.6.1.4.1.66604.1.11.93.1", "sysName": "p%d" % i,
             "sysDescr": "PEL Wide 7905", "lpd_queues": ["lp"], "wsd": False} for i in range(2, 2 + n)]
json.dump({"printers": printers}, sys.stdout)
EOF
  rm -rf "$work/state"
  mkfifo "$work/ready.$count"
  bash "$top/scripts/netlab.sh" --fakeprinter "$work/fixture.json" "$work/state" > "$work/ready.$count" &
  fake=$!
  read -r line < "$work/ready.$count"
  [ "$line" = ready ] || { echo "discover: the fake printer did not start" >&2; exit 1; }
  : > "$work/results.$count"
  for round in $(seq "$rounds"); do
    for way in cups library own; do
      load=$(cut -d' ' -f1 /proc/loadavg)
      case $way in
        cups) cmd=(env CUPS_SERVERROOT="$work/cups" "$backend") ;;
        library) cmd=(env PEL_ROOT="$work/root-$way" "$build/medium/setup/pelinstall" discover --community walnut) ;;
        own) cmd=(env PEL_ROOT="$work/root-$way" "$work/medium-own/setup/pelinstall" discover --community walnut) ;;
      esac
      mkdir -p "$work/root-$way"
      read -r seconds listed unique < <(python3 "$work/run.py" "$way" "$work/$way.$count.$round.log" "${cmd[@]}")
      echo "$way $seconds $listed $unique $load" >> "$work/results.$count"
    done
  done
  stop_fake
  rm -f "$work/ready.$count"
  echo
  echo "$count printers: median of $rounds (time to the last device in s, devices listed, load average)"
  cups_time=$(awk '$1 == "cups" { print $2 }' "$work/results.$count" | median)
  for way in cups library own; do
    t=$(awk -v w=$way '$1 == w { print $2 }' "$work/results.$count" | median)
    n=$(awk -v w=$way '$1 == w { print $3 }' "$work/results.$count" | median)
    l=$(awk -v w=$way '$1 == w { print $5 }' "$work/results.$count" | median)
    # Exactly once: every run listed each printer, and none twice.
    once=$(awk -v w=$way -v c=$count '$1 == w && !($3 == c && $4 == c) { bad = 1 } END { print bad ? "no" : "yes" }' \
      "$work/results.$count")
    ratio=$(awk -v t="$t" -v c="$cups_time" 'BEGIN { printf "%.2f", (c > 0) ? t / c : 0 }')
    verdict=""
    if [ "$way" != cups ]; then
      bar=$([ "$count" -ge 253 ] && echo 0.5 || echo 1.0)
      if [ "$once" = yes ] && awk -v r="$ratio" -v b="$bar" 'BEGIN { exit !(r <= b) }'; then
        verdict="bar met"
      else
        verdict="bar missed"
        missed=1
      fi
    fi
    printf '  %-8s %7.3f s  %3d devices  each once: %-3s  %4.2fx CUPS  load %s  %s\n' "$way" "$t" "$n" "$once" \
      "$ratio" "$l" "$verdict"
  done
done
exit $missed
