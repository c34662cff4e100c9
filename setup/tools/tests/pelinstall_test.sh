#!/usr/bin/env bash
# pelinstall end to end from the built medium onto the spooler stand-in, in
# a network namespace of its own (no device answers at 192.0.2.99): what the
# user is told, the exit status and what is left on the spooler, row by row.
#
#   netlab.sh bash pelinstall_test.sh BIN_FOLDER MEDIUM_FOLDER
set -euo pipefail
[ "${PEL_NETLAB:-}" = 1 ] || { echo "pelinstall_test: runs only inside scripts/netlab.sh" >&2; exit 77; }
bin=$(cd "$1" && pwd)
medium=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-pelinstall-XXXXXX")
trap 'rm -rf "$work"' EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"
silent=192.0.2.99
failures=0

fail() {
  echo "pelinstall_test: $*" >&2
  failures=$((failures + 1))
}

# run STATUS ARGS...: pelinstall with ARGS ends with STATUS; its words in
# $work/out and $work/err.
run() {
  local want=$1 got=0
  shift
  "$bin/pelinstall" "$@" > "$work/out" 2> "$work/err" || got=$?
  [ "$got" = "$want" ] || fail "pelinstall $* ended with $got, not $want: $(cat "$work/out" "$work/err")"
}

said() {
  grep -qF -- "$2" "$work/$1" || fail "pelinstall did not say \"$2\" on std$1: $(cat "$work/out" "$work/err")"
}

state() {
  for what in printers drivers ports; do "$bin/pelspool" list "$what"; done
  { find "$PEL_ROOT/spool" "$PEL_ROOT/inf" -path '*/jobs' -prune -o -print 2> /dev/null || true; } | sort
}

# Arguments refused before anything is touched.
before=$(state)
while IFS='|' read -r what args; do
  eval "set -- $args"
  run 1 "$@"
  [ "$(state)" = "$before" ] || fail "$what: something was made"
done << 'EOF'
an unknown model|install --direct --medium "$medium" --model "PEL Wide 1" --address 192.0.2.99
an address with more than an address|install --direct --medium "$medium" --model "PEL Wide 7905" --address "192.0.2.99;x"
a name with a separator|install --direct --medium "$medium" --model "PEL Wide 7905" --address 192.0.2.99 --name "a\\b"
no medium|install --direct --medium "$work/none" --model "PEL Wide 7905" --address 192.0.2.99
EOF

# Stopped spooler: told so, status 5, nothing staged or made.
mkdir -p "$PEL_ROOT/services"
printf 'State=Stopped\n' > "$PEL_ROOT/services/Spooler"
run 5 install --direct --medium "$medium" --model "PEL Wide 7905" --address "$silent"
said err "the print spooler is not running, so nothing was installed"
run 5 count --medium "$medium"
"$bin/pelplat" svc start Spooler > /dev/null
[ "$(state)" = "$before" ] || fail "a stopped spooler: something was made: $(state)"

# A device that is silent while its options are read: the printer is made
# whole (LPR port, default printer as the first one), its option items are
# left alone, and the status is success.
run 0 install --direct --medium "$medium" --model "PEL Wide 7905" --address "$silent"
said out "Printer \"PEL Wide 7905\" made on port IP_$silent."
said out "Default printer: \"PEL Wide 7905\"."
"$bin/pelspool" list ports | grep -qP "^IP_$silent\tlpr\t$silent:515\tlp\t" || fail "no LPR port: $(state)"
if grep -qE "^Set(Value|StringData) (826|827|783|784|804|806|797|771|785|812|811|1673|1427|1556) " \
  "$PEL_ROOT/peldevdata.log" 2> /dev/null; then
  fail "a silent device's option items were written: $(cat "$PEL_ROOT/peldevdata.log")"
fi

# The second model beside it: no new default; the same model again gets a
# numbered name; then both are counted.
run 0 install --direct --medium "$medium" --model "PEL Wide 2817" --address "$silent" --duplex duplex
said out "Printer \"PEL Wide 2817\" made"
said out "Default printer: \"PEL Wide 7905\"."
run 0 install --direct --medium "$medium" --model "PEL Wide 7905" --address "$silent"
said out "Printer \"PEL Wide 7905 (1)\" made"
run 0 count --medium "$medium"
said out "Printers of the medium's models: 3"

# The wizard's search and choice through the dispatcher, from the medium's
# setup/ folder: nothing answers here.
bin_saved=$bin
bin=$medium/setup
run 0 discover --community "walnut"
said out "Found: 0"
run 0 discover --usb
said out "Found: 0"
run 1 discover --wsd --usb
said err "exclude each other"
run 3 select --address "$silent" --model "PEL Wide 7905"
said err "no supported printer answered at $silent"
run 1 select --model "PEL Wide 7905"
# The installation through the plug-in: refused arguments make nothing, a
# device that does not answer neither.
before=$(bin=$bin_saved && state)
run 1 install --address "192.0.2.99;x"
said err "is not an IPv4 or IPv6 address"
run 1 install --usb --wsd --address "$silent"
said err "exclude each other"
run 1 install --address "$silent" --port LAB --model "PEL Wide 7905"
said err "--port needs --port-type"
run 1 set-ip --address "$silent" --ip "1.2.3.4 /x"
run 1 set-wireless --usb --ssid lab --ip "1.2.3.4 /x"
said err "--ip takes an IPv4 address"
run 3 install --address "$silent"
said err "no supported printer answered at $silent"
run 1 info --address "192.0.2.99;x"
said err "is not an IPv4 or IPv6 address"
run 3 info --address "$silent"
said err "no supported printer answered at $silent"
[ "$(bin=$bin_saved && state)" = "$before" ] || fail "a refused or silent installation through the plug-in made something"
bin=$bin_saved

# The build's own copy finds the medium beside bin/ (or the one --medium
# names) and says which to use when there is none.
if [ "$medium" = "$(cd "$bin/../medium" 2> /dev/null && pwd)" ]; then
  run 0 discover --community "walnut"
  said out "Found: 0"
  run 3 select --address "$silent" --model "PEL Wide 7905"
  said err "no supported printer answered at $silent"
fi
run 0 discover --medium "$medium"
said out "Found: 0"
run 1 discover --medium "$work/none"
said err "give --medium with the medium's folder"
[ "$(wc -l < "$work/err")" = 1 ] || fail "a missing medium took more than one line: $(cat "$work/err")"

[ "$failures" = 0 ] || exit 1
echo "pelinstall_test: ok"
