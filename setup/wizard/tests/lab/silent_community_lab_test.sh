#!/usr/bin/env bash
# The unattended install of a printer that answers SNMP to its own
# community only: `pelsetup s ip ADDRESS mn MODEL cm COMMUNITY` finds and
# installs it with the community given, as the address dialog does, and a
# community the printer does not answer to installs nothing. The machine has
# keys and its settings name the same read community sealed, so the new
# port gets it: it stands sealed in the port's settings and nowhere under
# the state root in clear.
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
for f in pelspool pelplat pellu; do
  [ -e "$bin/$f" ] || { echo "silent_community_lab_test: build $f" >&2; exit 77; }
done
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
for row in "oak-7Qx2m 0 1" "walnut 67 0"; do
  read -r community expected count <<< "$row"
  export PEL_ROOT=$work/root-$expected TMPDIR=$work/tmp-$expected
  mkdir -p "$PEL_ROOT" "$TMPDIR"
  "$bin/pelplat" keys init > /dev/null || fail "no machine keys"
  sealed=$(printf '%s\n' "$community" | "$bin/pelplat" keys seal) || fail "the community was not sealed"
  printf '[Snmp]\nReadCommunity=%s\n' "$sealed" > "$PEL_ROOT/pelmgmt.ini"
  chmod 600 "$PEL_ROOT/pelmgmt.ini"
  status=0
  "$setup/pelsetup" s ip 192.0.2.71 mn "PEL Wide 7905" cm "$community" l "$work/$expected.log" > "$work/$expected.out" 2>&1 ||
    status=$?
  [ "$status" = "$expected" ] ||
    fail "cm $community: status $status, not $expected: $(cat "$work/$expected.out"; tail -n 20 "$work/$expected.log" 2> /dev/null)"
  n=$("$bin/pelspool" list printers | awk -F'\t' '$2 == "PEL Wide 7905"' | wc -l)
  [ "$n" = "$count" ] || fail "cm $community: $n printers of the model, not $count: $("$bin/pelspool" list printers)"
  ! grep -qw "$community" "$work/$expected.log" || fail "cm $community: the log shows the community: $(grep -w "$community" "$work/$expected.log")"
  if [ "$count" = 1 ]; then
    port=$("$bin/pelspool" list printers | awk -F'\t' '$2 == "PEL Wide 7905" { print $3 }')
    key="HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\$port"
    stored=$("$bin/pelplat" reg get "$key" "SNMP Community") || fail "cm $community: the port \"$port\" has no community"
    [[ $stored == sealed:* ]] || fail "cm $community: the port's community is not sealed"
    "$bin/pellu" tcpip "$port" | grep -qx 'SNMPCommunity=(kept)' || fail "cm $community: pellu sees no community of \"$port\""
    ! grep -rqF "$community" "$PEL_ROOT" || fail "cm $community: in clear in $(grep -rlF "$community" "$PEL_ROOT" | tr '\n' ' ')"
  fi
  echo "cm $community: status $status, $n printers"
done
