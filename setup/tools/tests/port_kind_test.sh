#!/usr/bin/env bash
# `pelinstall install --direct` makes the port kind asked for (LPR by
# default, raw TCP with --port-kind raw) and says which port it made.
#
#   netlab.sh bash port_kind_test.sh BIN_FOLDER MEDIUM_FOLDER
set -euo pipefail
[ "${PEL_NETLAB:-}" = 1 ] || { echo "port_kind_test: runs only inside scripts/netlab.sh" >&2; exit 77; }
bin=$(cd "$1" && pwd)
medium=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-portkind-XXXXXX")
trap 'rm -rf "$work"' EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"
failures=0
fail() { echo "port_kind_test: $*" >&2; failures=$((failures + 1)); }

# address|options|exit status|line said|line of pelspool list ports ("" for none)
while IFS='|' read -r address options status said listed; do
  got=0
  # shellcheck disable=SC2086
  "$bin/pelinstall" install --direct --medium "$medium" --model "PEL Wide 7905" --address "$address" \
    --name "P $address" $options > "$work/out" 2>&1 || got=$?
  [ "$got" = "$status" ] || fail "$address $options: status $got, not $status: $(cat "$work/out")"
  grep -qxF "$said" "$work/out" || fail "$address $options: did not say \"$said\": $(cat "$work/out")"
  line=$("$bin/pelspool" list ports | grep -F "IP_$address" || true)
  [ "$line" = "$listed" ] || fail "$address $options: port \"$line\", not \"$listed\""
done << EOF
192.0.2.98||0|Port IP_192.0.2.98: LPR to 192.0.2.98:515, queue lp.|$(printf 'IP_192.0.2.98\tlpr\t192.0.2.98:515\tlp\tbyte-counting off')
192.0.2.97|--port-kind lpr|0|Port IP_192.0.2.97: LPR to 192.0.2.97:515, queue lp.|$(printf 'IP_192.0.2.97\tlpr\t192.0.2.97:515\tlp\tbyte-counting off')
192.0.2.96|--port-kind raw|0|Port IP_192.0.2.96: raw TCP to 192.0.2.96:9100.|$(printf 'IP_192.0.2.96\ttcp\t192.0.2.96:9100')
192.0.2.95|--port-kind usb|1|pelinstall: --port-kind takes raw or lpr|
EOF
[ "$failures" = 0 ] || exit 1
echo "port_kind_test: ok"
