#!/usr/bin/env bash
# Runs the management demo in a lab network of its own: two printer agents
# (one per MIB layout) on the lab's bridge, then pelmgmtdemo, which finds them
# over IPv4 broadcast and IPv6 multicast and reads each one over SNMPv3.
# The lab is removed afterwards, also when the demo fails.
#
#   run_demo.sh BUILD-FOLDER
#
# Needs root (or unprivileged user namespaces). Where no network namespace
# can be made the demo is skipped with a message and the script exits 0, so
# the main job does not fail on such a machine.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
netlab="$here/../../scripts/netlab.sh"
fixtures="$here/../tests/lab/fixtures"

if [ "${1:-}" = "--inside" ]; then
  demo="$2"
  work="$(mktemp -d)" || exit 1
  pids=()
  stop() {
    local p
    for p in "${pids[@]}"; do kill -TERM "$p" 2> /dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2> /dev/null; done
    rm -rf "$work"
  }
  trap stop EXIT
  trap 'exit 143' TERM INT HUP
  # name, addresses, fixture, sysObjectID, sysDescr
  start_printer() {
    bash "$netlab" --printer "$2" "$3" -- "$fixtures/$4.data" "$5" "$1" "$6" > "$work/$1.out" 2>&1 &
    pids+=("$!")
  }
  start_printer lab-older 192.0.2.41/24 fd00:2::41/64 older 1.3.6.1.4.1.66604.1.11.93.1 "Lab printer, older layout"
  start_printer lab-newer 192.0.2.42/24 fd00:2::42/64 newer 1.3.6.1.4.1.66604.1.11.93.2.5 "Lab printer, newer layout"
  # shellcheck source=../../scripts/wait.sh
  . "$here/../../scripts/wait.sh"
  i=0
  for name in lab-older lab-newer; do
    if ! pel_wait 60 "${pids[$i]}" "the printer agent $name" grep -sqx ready "$work/$name.out"; then
      echo "run_demo: the printer agent $name did not start:" >&2
      cat "$work/$name.out" >&2
      exit 1
    fi
    i=$((i + 1))
  done
  "$demo" 255.255.255.255 ff02::1%pelbr0
  exit $?
fi

[ $# -eq 1 ] || { echo "usage: run_demo.sh BUILD-FOLDER" >&2; exit 2; }
demo="$(cd "$1" 2> /dev/null && pwd)/bin/pelmgmtdemo"
[ -x "$demo" ] || { echo "run_demo: $1/bin/pelmgmtdemo is not built" >&2; exit 1; }
echo "== Management demo: pelmgmt.dll finds and reads the lab's printers"
if ! command -v snmpd > /dev/null && [ ! -x /usr/sbin/snmpd ]; then
  echo "== Management demo skipped: snmpd (Debian package snmpd) is not installed"
  exit 0
fi
bash "$netlab" bash "${BASH_SOURCE[0]}" --inside "$demo"
rc=$?
if [ $rc -eq 77 ]; then
  echo "== Management demo skipped: no network namespace can be made here (netlab says why)"
  exit 0
fi
exit $rc
