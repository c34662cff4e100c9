#!/usr/bin/env bash
# The upgrade program on the built installation medium against an older copy
# of it (medium_tools.sh --driver-version): the check changes nothing, the
# upgrade keeps the printer, which prints the same job byte for byte; a
# process that started a page on the old rendering module while the driver
# was replaced finishes its job; the PJL checker passes every job.
#   bash tools/upgrade/tests/upgrade_print.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:?usage: upgrade_print.sh BUILD_FOLDER}" && pwd)
bin=$build/bin
[ -f "$build/medium/uplift" ] || { echo "upgrade_print: build the pelmedium target first" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-uplift-print-XXXXXX")
held=
cleanup() {
  [ -n "$held" ] && kill "$held" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "upgrade_print: $*" >&2; exit 1; }
# shellcheck source=../../../scripts/wait.sh
. "$here/scripts/wait.sh"
export PEL_ROOT=$work/root TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin PEL_MSGBOX_ANSWERS=OK
mkdir -p "$PEL_ROOT/config" "$TMPDIR"
printf '[System]\r\nVersion=5.2\r\n' > "$PEL_ROOT/config/platform.ini"

# The current medium and an older one, hard-linked copies of the built one.
for m in current older; do
  mkdir -p "$work/$m/drivers"
  cp -al "$build/medium/drivers/PW7905" "$work/$m/drivers/"
done
bash "$here/tools/upgrade/medium_tools.sh" "$bin" "$work/current"
bash "$here/tools/upgrade/medium_tools.sh" "$bin" "$work/older" --driver-version 0.9.0.0
module="$PEL_ROOT/spool/drivers/x64/3/PEL Wide 7905/pelrender.so"
version() { "$bin/pellu" version "$module"; }
uplift() {
  local status=0
  "$1/uplift" "$2" > /dev/null 2>&1 || status=$?
  echo "$status"
}
check_job() {
  grep -aq "@PJL ENTER LANGUAGE" "$1" || fail "no PJL job in $1"
  /usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" "$1" > /dev/null || fail "$1 fails the PJL checker"
}

"$bin/pellu" install "$work/older" "PEL Wide 7905"
"$bin/pellu" create-printer Demo FILE: "kept through the upgrade" "$work/older" "PEL Wide 7905"
# The job's settings as the user interface leaves them in the printer's
# default device mode.
"$bin/peldevmode" Demo "$work/devmode.bin"
"$bin/pelspool" add-printer Demo --driver "PEL Wide 7905" --port FILE: --devmode "$work/devmode.bin"
[ "$(version)" = 0.9.0.0 ] || fail "the older driver is $(version)"
"$bin/pelprint" --printer Demo --output "$work/before.prn" "$here/examples/demo.pgs" > /dev/null
check_job "$work/before.prn"

# Only a check: 101, and nothing of the driver changes.
snapshot() { (cd "$PEL_ROOT/spool/drivers" && find . -type f -exec openssl dgst -sha256 -r {} + | sort -k2); }
snapshot > "$work/drivers.before"
[ "$(uplift "$work/current" PELWIDECHK)" = 101 ] || fail "the check of a newer medium did not give 101"
snapshot | cmp -s - "$work/drivers.before" || fail "the check changed the installed driver"

# A job that has the old module loaded and its page started.
"$bin/uplift_held_print" Demo "$work/held.prn" "$work/ready" "$work/go" &
held=$!
pel_wait 30 "$held" "the held job's page" test -f "$work/ready" || fail "the held job did not start its page"
grep -q "pelrender.so" "/proc/$held/maps" || fail "the held job has not loaded the rendering module"

[ "$(uplift "$work/current" PELWIDE)" = 0 ] || fail "the upgrade did not end with 0"
[ "$(version)" = 1.0.0.0 ] || fail "after the upgrade the module is $(version)"
touch "$work/go"
status=0
wait "$held" || status=$?
held=
[ "$status" = 0 ] || fail "the held job ended with $status"
check_job "$work/held.prn"

# The printer is kept and prints the same job as before.
"$bin/pelspool" list printers | grep -q "^Demo	PEL Wide 7905	FILE:$" || fail "the printer was not kept"
"$bin/pelprint" --printer Demo --output "$work/after.prn" "$here/examples/demo.pgs" > /dev/null
check_job "$work/after.prn"
cmp "$work/before.prn" "$work/after.prn" || fail "the job after the upgrade differs"

[ "$(uplift "$work/current" PELWIDECHK)" = 100 ] || fail "the check after the upgrade did not give 100"
[ "$(uplift "$work/older" PELWIDECHK)" = 102 ] || fail "the check against the older medium did not give 102"
echo "upgrade_print: upgraded 0.9.0.0 to 1.0.0.0, $(stat -c %s "$work/after.prn") bytes the same, held job done"
