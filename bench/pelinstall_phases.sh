#!/usr/bin/env bash
# pelinstall install --direct of one network printer (PEL Wide 7905 from the
# built medium) with the real clock, its phases timed, beside the management
# library's own refresh benchmark on the same kind of agent (the lab's snmpd
# serving the older MIB layout's fixture). Each round makes five
# installations on fresh spool roots, in turn:
#   v1    options read over SNMP v1 (the medium as built)
#   v3    the same over SNMPv3
#   none  the model set to NONE (no options read)
#   7     none, as Windows 7: no wait for the new port to be listed
#   port  7, with the printer's port made beforehand
# then one run of mgmt_refresh_bench's pelmgmt cases (v1 and v3). Medians
# over the rounds; the phases are differences of medians:
#   driver                InstallPrinterDriver (all runs)
#   fixed sleeps          none - 7 (the 3 s waits before the port is looked for)
#   port                  7 - port
#   printer + finishing   port (printer object, default printer)
#   SNMP read v1, v3      the installer core's own "Read in N ms" trace line
#                         (library load, device set-up, refresh, 11 options,
#                         unload), read from its trace log; the options'
#                         device-data items are v1 - none less that
# The bar: each SNMP read within 1.5 times pelmgmt's refresh median. A copy
# of pelinstall runs from a folder of the script's own, so the trace log
# (beside the host program) is written there.
#
#   bash bench/pelinstall_phases.sh [BUILD_FOLDER] [ROUNDS]   (Release build; default build, 5)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
bin=$build/bin
if [ "${PEL_NETLAB:-}" != 1 ]; then
  for f in pelinstall pelspool pelsetupcore.so mgmt_refresh_bench; do
    [ -e "$bin/$f" ] || { echo "pelinstall_phases: build $f first (with -DPEL_BENCH=ON)" >&2; exit 1; }
  done
  [ -e "$build/medium/PWmn.ini" ] || { echo "pelinstall_phases: build the pelmedium target first" >&2; exit 1; }
  exec bash "$top/scripts/netlab.sh" bash "$0" "$build" "$rounds"
fi

address=192.0.2.62
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-phases-XXXXXX")
agent=
cleanup() {
  if [ -n "$agent" ]; then
    kill -TERM "$agent" 2> /dev/null || true
    wait "$agent" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/ready"
bash "$top/scripts/netlab.sh" --printer "$address/24" -- "$top/mgmt/tests/lab/fixtures/older.data" \
  1.3.6.1.4.1.66604.1.11.93.1 lab-older "Lab printer, older layout" > "$work/ready" &
agent=$!
read -r line < "$work/ready"
[ "$line" = ready ] || { echo "pelinstall_phases: the agent did not start" >&2; exit 1; }

cp -a "$build/medium" "$work/medium-snmp"
cp -a "$build/medium" "$work/medium-none"
sed -i 's/^TIFFSETTING=.*/TIFFSETTING=NONE/' "$work/medium-none/PWmn.ini"
printf '[Logging]\nLogEnabled=ON\n' >> "$work/medium-snmp/PWmn.ini"
mkdir -p "$work/host"
cp "$bin/pelinstall" "$work/host/"

# install KIND: one installation on a fresh root; "KIND driver MS printer MS".
install() {
  local kind=$1 root medium=$work/medium-snmp extra=()
  root=$(mktemp -d "$work/root-XXXXXX")
  case $kind in
    v3) extra=(--snmpv3) ;;
    none) medium=$work/medium-none ;;
    7 | port)
      medium=$work/medium-none
      mkdir -p "$root/config"
      printf '[System]\nVersion=6.1\n' > "$root/config/platform.ini"
      ;;
  esac
  if [ "$kind" = port ]; then
    PEL_ROOT=$root "$bin/pelspool" add-port "IP_$address" "$address" --lpr lp > /dev/null
  fi
  rm -rf "$work/host/log"
  PEL_ROOT=$root LD_LIBRARY_PATH=$bin "$work/host/pelinstall" install --direct --medium "$medium" \
    --model "PEL Wide 7905" --address "$address" --times "${extra[@]}" 2> "$work/times" > "$work/said" ||
    { echo "pelinstall_phases: $kind failed: $(cat "$work/said" "$work/times")" >&2; exit 1; }
  local read=0
  if [ -e "$work/host/log/sclg.log" ]; then
    read=$(tr -d '\r' < "$work/host/log/sclg.log" | awk '/Read in [0-9]+ ms/ { v = $(NF - 1) } END { print v + 0 }')
    [ "$read" != 0 ] || { echo "pelinstall_phases: $kind read no options" >&2; exit 1; }
  fi
  awk -v k="$kind" -v r="$read" '$1 == "time:" { t[$2] = $3 }
    END { print k, "driver", t["driver"], "printer", t["printer"], "read", r }' "$work/times"
  rm -rf "$root"
}

# One installation of each kind first, untimed: the agent starts its table
# helpers at the first request.
install v1 > /dev/null
install v3 > /dev/null
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
: > "$work/results"
for ((r = 1; r <= rounds; r++)); do
  for kind in v1 v3 none 7 port; do install "$kind" >> "$work/results"; done
  "$bin/mgmt_refresh_bench" --benchmark_filter=BM_Pelmgmt --benchmark_repetitions=1 2> /dev/null |
    awk '$1 ~ /^BM_Pelmgmt\/[01]\/real_time$/ { v = ($1 ~ /\/0\//) ? "v1" : "v3"; t = $2
      if ($3 == "s") t *= 1000; else if ($3 == "us") t /= 1000
      print "refresh" v, "driver", 0, "printer", t, "read", 0 }' >> "$work/results"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

/usr/bin/python3 - "$work/results" "$rounds" << 'EOF'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    kind, _, driver, _, printer, _, read = line.split()
    runs.setdefault(kind, []).append((float(driver), float(printer), float(read)))
def med(kind, i):
    return statistics.median(r[i] for r in runs[kind])
drivers = [r[0] for k, v in runs.items() if not k.startswith("refresh") for r in v]
print("rounds: %s (medians, ms)" % sys.argv[2])
print("driver                 %8.1f" % statistics.median(drivers))
print("fixed sleeps           %8.1f  (the 3 s waits before the new port is looked for)" % (med("none", 1) - med("7", 1)))
print("port                   %8.1f" % (med("7", 1) - med("port", 1)))
print("printer + finishing    %8.1f" % med("port", 1))
missed = False
for v in ("v1", "v3"):
    read, ref = med(v, 2), med("refresh" + v, 1)
    ratio = read / ref
    missed |= ratio > 1.5
    print("SNMP read %s           %8.1f  pelmgmt refresh %.1f, ratio %.2f (bar 1.5: %s)"
          % (v, read, ref, ratio, "met" if ratio <= 1.5 else "missed"))
    print("  option items %s      %8.1f" % (v, med(v, 1) - med("none", 1) - read))
for k in sorted(runs):
    print("  %-9s %s" % (k, " ".join("%.0f/%.0f" % (r[1], r[2]) for r in runs[k])))
sys.exit(1 if missed else 0)
EOF
