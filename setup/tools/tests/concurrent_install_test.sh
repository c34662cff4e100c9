#!/usr/bin/env bash
# Two `pelinstall install --direct` runs at once onto one spooler: each
# names the printer it made, never the other's.
#
#   netlab.sh bash concurrent_install_test.sh BIN_FOLDER MEDIUM_FOLDER
set -euo pipefail
[ "${PEL_NETLAB:-}" = 1 ] || { echo "concurrent_install_test: runs only inside scripts/netlab.sh" >&2; exit 77; }
bin=$(cd "$1" && pwd)
medium=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-concurrent-XXXXXX")
trap 'rm -rf "$work"' EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"
failures=0
for round in 1 2 3; do
  pids=()
  for side in Left Right; do
    "$bin/pelinstall" install --direct --medium "$medium" --model "PEL Wide 7905" --address 192.0.2.99 \
      --name "$side $round" > "$work/$side.out" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || { echo "concurrent_install_test: a run failed" >&2; failures=$((failures + 1)); }; done
  for side in Left Right; do
    made=$(grep '^Printer "' "$work/$side.out" || true)
    [ "$made" = "Printer \"$side $round\" made on port IP_192.0.2.99." ] || {
      echo "concurrent_install_test: round $round, --name \"$side $round\" said: $(cat "$work/$side.out")" >&2
      failures=$((failures + 1))
    }
  done
done
[ "$failures" = 0 ] || exit 1
echo "concurrent_install_test: ok"
