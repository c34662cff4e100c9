#!/usr/bin/env bash
# The installer wizard's unattended install: in a lab network of its own
# (scripts/netlab.sh) the lab's fake printer plays one PEL Wide 7905 at
# 192.0.2.71; the wizard from the installation medium (build/medium/setup,
# made by the pelmedium target) installs it from one command line, with no
# window, through the plug-in dispatcher and the plug-ins onto the spooler
# stand-in under a temporary PEL_ROOT; pelprint then prints
# examples/demo.pgs to the new printer. The script shows the wizard's exit
# status, the printer's line from pelspool and the PJL job header the fake
# printer received, and checks what a run must hold: status 0, one printer
# of the model on a port to the lab address, the same driver and port that
# `pelinstall install --address` makes on a root of its own, a whole PJL job
# of two pages at the fake printer, and a log that ends in "Install success:
# 0" and never shows the SNMP community given with `cm`.
#
#   bash scripts/wizard-demo.sh [BUILD_FOLDER] [--test]    (default: build)
# --test: exit status 77 when a tool or the lab is missing (for ctest).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
skip_status=1
[ "${2:-}" = --test ] && skip_status=77
bin=$build/bin
setup=$build/medium/setup
here=$top/setup/tests/lab
address=192.0.2.71
model="PEL Wide 7905"
community=walnut

if [ "${PEL_NETLAB:-}" != 1 ]; then
  for tool in ip /usr/bin/python3; do
    command -v "$tool" > /dev/null || { echo "wizard-demo: $tool is missing (bash scripts/deps.sh)" >&2; exit "$skip_status"; }
  done
  for f in pelprint pelspool; do
    [ -e "$bin/$f" ] || { echo "wizard-demo: $bin/$f is not built" >&2; exit 1; }
  done
  for f in pelsetup pelsetup.res pelhub.so pelinstall; do
    [ -e "$setup/$f" ] || { echo "wizard-demo: build the pelmedium target first ($setup/$f)" >&2; exit 1; }
  done
  status=0
  bash "$top/scripts/netlab.sh" bash "$0" "$build" "${2:-}" || status=$?
  if [ "$status" = 77 ]; then
    echo "wizard-demo: no network namespace can be made here" >&2
    exit "$skip_status"
  fi
  exit "$status"
fi

. "$top/scripts/driver_setup.sh"
# The lab's lone printer, served by snmpd as the lab's printer agents are:
# the plug-in's installation finds it by the subnet broadcast it searches
# with, so its port leads to the IPv4 address.
PEL_LAB_FIXTURE=$top/setup/wizard/tests/lab/install.json pel_fake_printer_lab wizard-demo wizdemo
export PEL_ROOT=$work/root TMPDIR=$work/tmp
# fontconfig keeps a block of its configuration for the process (a
# sanitizer build's leak check would fail the wizard for it).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/platform/user/tests/lsan.supp}
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "wizard-demo: $*" >&2; [ -z "${PEL_WIZARD_DEMO_KEEP:-}" ] || cp -r "$work" "$PEL_WIZARD_DEMO_KEEP"; exit 1; }

log=$work/pelsetup.log
echo "== $setup/pelsetup s ip $address mn \"$model\" cm $community l $log"
status=0
"$setup/pelsetup" s ip "$address" mn "$model" cm "$community" l "$log" > "$work/wizard.out" 2>&1 || status=$?
echo "== the wizard's exit status: $status"
[ "$status" = 0 ] || fail "the wizard failed: $(cat "$work/wizard.out"; tail -n 20 "$log" 2> /dev/null)"
# The last line, behind its time stamp.
[ "$(grep -v '^[[:space:]]*$' "$log" | tail -n 1 | sed -E 's/^[0-9/]+ [0-9:]+ +//; s/[[:space:]]+$//')" = "Install success: 0" ] ||
  fail "the log does not end with \"Install success: 0\": $(tail -n 5 "$log")"
! grep -qi "$community" "$log" || fail "the log shows the community: $(grep -i "$community" "$log")"

echo "== pelspool list printers"
line=$("$bin/pelspool" list printers | awk -F'\t' -v m="$model" '$2 == m')
[ -n "$line" ] && [ "$(wc -l <<< "$line")" = 1 ] || fail "not one printer of the model: $("$bin/pelspool" list printers)"
echo "$line"
printer=$(cut -f1 <<< "$line")
port=$(cut -f3 <<< "$line")
portline=$("$bin/pelspool" list ports | awk -F'\t' -v p="$port" '$1 == p')
echo "== its port: $portline"
grep -qF "$address" <<< "$portline" || fail "the port \"$port\" does not lead to $address: $portline"
# The same printer installed by pelinstall on a root of its own: the same
# driver on a port of the same kind to the same address.
(
  export PEL_ROOT=$work/root-pelinstall
  mkdir -p "$PEL_ROOT"
  "$setup/pelinstall" install --address "$address" > "$work/pelinstall.out" 2>&1 ||
    { echo "pelinstall install --address failed: $(cat "$work/pelinstall.out")" >&2; exit 1; }
  "$bin/pelspool" list printers | awk -F'\t' '{ print $2 "\t" $3 }' > "$work/pelinstall.printers"
  "$bin/pelspool" list ports > "$work/pelinstall.ports"
) || fail "no printer to compare with"
[ "$(cat "$work/pelinstall.printers")" = "$(cut -f2,3 <<< "$line")" ] ||
  fail "pelinstall install --address makes \"$(cat "$work/pelinstall.printers")\", the wizard \"$(cut -f2,3 <<< "$line")\""
grep -qxF "$portline" "$work/pelinstall.ports" || fail "pelinstall's port differs: $(cat "$work/pelinstall.ports")"
echo "== as pelinstall install --address $address makes it"

echo "== pelprint examples/demo.pgs to \"$printer\""
"$bin/pelprint" --printer "$printer" "$top/examples/demo.pgs"
jobs=$work/state/jobs/w7905
pel_lab_job "$top" "$jobs" lpd || fail "the fake printer got no whole job"

# The job is the model's: its pages are framed in the TIFF language, which
# only the model codes 7905 and 7906 take (every other model's is TIFF6).
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$jobs/0001.data" --language TIFF > "$work/pjl.json" ||
  fail "the job is not the model's PJL job: $(cat "$work/pjl.json")"
echo "== PJL job header"
/usr/bin/python3 - "$jobs/0001.data" << 'EOF' || fail "the job has no PJL header"
import sys
data = open(sys.argv[1], "rb").read()
first = data.find(b"@PJL ENTER LANGUAGE")
if first < 0:
    sys.exit("wizard-demo: no PJL header in what the printer got")
sys.stdout.write(data[:first].decode("latin-1").replace("\x1b", "<ESC>"))
EOF
echo "== the wizard installed \"$printer\" and it printed"
