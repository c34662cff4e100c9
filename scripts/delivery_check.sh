#!/usr/bin/env bash
# What pelprint says of a job is what became of it: examples/demo.pgs
# printed through the driver to raw-port printers played by
# driver/tests/delivery/printer_peer.py on loopback, one case a row.
#   whole: the printer reads the whole job: "delivered", status 0, and the
#          bytes it got pass pjl_check.py with both pages;
#   half:  the printer ends its side after 100,000 bytes and reads no more:
#          "not printed", status 1, the job kept in error for a resend.
#
#   bash scripts/delivery_check.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
bin=$build/bin
command -v /usr/bin/python3 > /dev/null || { echo "delivery_check: python3 is missing: skipped"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-delivery-XXXXXX")
peer=
cleanup() {
  [ -z "$peer" ] || { kill "$peer" 2> /dev/null; wait "$peer" 2> /dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR"
# shellcheck source=driver_setup.sh
. "$here/scripts/driver_setup.sh"
pel_driver_folder "$here" "$bin" "$work"
"$bin/pelspool" add-driver "PEL Wide 7905" "$work/driver" --driver pelrender.dll --data PW7905.DDD --config pelui.dll

failed=0
fail() { echo "delivery_check: $case: $*" >&2; failed=1; }

# case MODE STATUS SAYS
while read -r case status says; do
  mkfifo "$work/$case.ready" "$work/$case.hold"
  /usr/bin/python3 "$here/driver/tests/delivery/printer_peer.py" "$case" "$work/$case.got" \
    < "$work/$case.hold" > "$work/$case.ready" &
  peer=$!
  exec 4> "$work/$case.hold"
  read -r word port < "$work/$case.ready" || true
  [ "$word" = ready ] || { fail "the printer did not listen"; exec 4>&-; continue; }
  "$bin/pelspool" add-port "P_$case" "127.0.0.1:$port" --timeout 20
  pel_printer "$bin" "$work" "PEL $case" "P_$case"
  rc=0
  "$bin/pelprint" --printer "PEL $case" "$here/examples/demo.pgs" > "$work/$case.out" 2>&1 || rc=$?
  exec 4>&-
  wait "$peer" || true
  peer=
  said=$(grep "pelprint: " "$work/$case.out" || true)
  [ "$rc" = "$status" ] || fail "pelprint ended with $rc, not $status: $said"
  case $said in *"$says"*) ;; *) fail "pelprint did not say \"$says\": $said" ;; esac
  got=$(stat -c %s "$work/$case.got" 2> /dev/null || echo 0)
  jobs=$("$bin/pelspool" list jobs 2> /dev/null | grep -c "PEL $case" || true)
  if [ "$case" = whole ]; then
    /usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" --pages 2 "$work/$case.got" > /dev/null ||
      fail "the printer got no whole job ($got bytes)"
    [ "$jobs" = 0 ] || fail "the delivered job stayed in the queue"
  else
    [ "$got" = 100000 ] || fail "the printer read $got bytes, not 100000"
    [ "$jobs" = 1 ] || fail "the job was not kept for a resend"
  fi
  echo "delivery_check: $case: status $rc, the printer got $got bytes: $said"
done << 'EOF_CASES'
whole 0 delivered
half 1 not printed
EOF_CASES
exit "$failed"
