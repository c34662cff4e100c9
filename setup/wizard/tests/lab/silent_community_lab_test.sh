#!/usr/bin/env bash
# The unattended install of a printer that answers SNMP to its own
# community only: `pelsetup s ip ADDRESS mn MODEL cm COMMUNITY` finds and
# installs it with the community given, as the address dialog does, and a
# community the printer does not answer to installs nothing.
#
#   netlab.sh bash silent_community_lab_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
setup=$build/medium/setup
[ "${PEL_NETLAB:-}" = 1 ] || { echo "silent_community_lab_test: runs only inside scripts/netlab.sh" >&2; exit 77; }
for f in pelsetup pelsetup.res pelhub.so; do
  [ -e "$setup/$f" ] || { echo "silent_community_lab_test: build the pelmedium target ($setup/$f)" >&2; exit 77; }
done
[ -e "$bin/pelspool" ] || { echo "silent_community_lab_test: build pelspool" >&2; exit 77; }
. "$top/scripts/driver_setup.sh"
fixture=$here/community.json
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-wizcm-XXXXXX")
lab=
trap pel_fake_printer_lab_end EXIT
mkfifo "$work/ready"
mapfile -t addresses < <(/usr/bin/python3 "$top/setup/tests/lab/fakeprinter.py" --addresses "$fixture")
bash "$top/scripts/netlab.sh" --agent "${addresses[@]}" -- \
  /usr/bin/python3 "$top/setup/tests/lab/fakeprinter.py" "$fixture" "$work/state" --snmp-responder > "$work/ready" &
lab=$!
read -r line < "$work/ready" || true
[ "$line" = ready ] || { echo "silent_community_lab_test: the fake printer did not start" >&2; exit 1; }
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/platform/user/tests/lsan.supp}
fail() { echo "silent_community_lab_test: $*" >&2; exit 1; }

# community, expected exit status (1603 "Install fail" is 67 in eight bits),
# printers of the model afterwards
for row in "oak 0 1" "walnut 67 0"; do
  read -r community expected count <<< "$row"
  export PEL_ROOT=$work/root-$expected TMPDIR=$work/tmp-$expected
  mkdir -p "$PEL_ROOT" "$TMPDIR"
  status=0
  "$setup/pelsetup" s ip 192.0.2.71 mn "PEL Wide 7905" cm "$community" l "$work/$expected.log" > "$work/$expected.out" 2>&1 ||
    status=$?
  [ "$status" = "$expected" ] ||
    fail "cm $community: status $status, not $expected: $(cat "$work/$expected.out"; tail -n 20 "$work/$expected.log" 2> /dev/null)"
  n=$("$bin/pelspool" list printers | awk -F'\t' '$2 == "PEL Wide 7905"' | wc -l)
  [ "$n" = "$count" ] || fail "cm $community: $n printers of the model, not $count: $("$bin/pelspool" list printers)"
  ! grep -qw "$community" "$work/$expected.log" || fail "cm $community: the log shows the community: $(grep -w "$community" "$work/$expected.log")"
  echo "cm $community: status $status, $n printers"
done
