#!/usr/bin/env bash
# pelinstall's refusals, row by row: status 1, one line naming what was wrong
# and one pointing at --help, nothing on standard output and no usage text.
# Every row is refused before a library, the spooler or a device is asked.
#
#   bash refusals_test.sh PELINSTALL
set -euo pipefail
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-refusals-XXXXXX")
trap 'rm -rf "$work"' EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/medium"
: > "$work/medium/PWmn.ini"
failures=0
passed=0

fail() {
  echo "refusals_test: $*" >&2
  failures=$((failures + 1))
}

# ARGS ("-" for none)|the first line on standard error, after "pelinstall: "
while IFS='|' read -r args line; do
  before=$failures
  if [ "$args" = - ]; then set --; else eval "set -- $args"; fi
  got=0
  "$program" "$@" > "$work/out" 2> "$work/err" < /dev/null || got=$?
  want=$(printf 'pelinstall: %s\npelinstall --help prints the usage.' "$line")
  [ "$got" = 1 ] || fail "pelinstall $args ended with $got, not 1"
  [ ! -s "$work/out" ] || fail "pelinstall $args wrote on standard output: $(cat "$work/out")"
  [ "$(cat "$work/err")" = "$want" ] || fail "pelinstall $args said: $(cat "$work/err")
not: $want"
  ! grep -q "usage:" "$work/out" "$work/err" || fail "pelinstall $args printed the usage text"
  [ "$failures" = "$before" ] && passed=$((passed + 1))
done << EOF
-|no command
frobnicate|unknown command "frobnicate"
count --colour|unknown argument "--colour"
install --direct --model|--model needs a value
discover --community|--community needs a value
count --medium "$work/none"|no driver model file PWmn.ini in the medium folder "$work/none"
install --direct --medium "$work/medium" --model M --address 300.1.2.3|"300.1.2.3" is not an IPv4 address
install --direct --medium "$work/medium" --model M --address 192.0.2.1 --port-kind ipp|--port-kind takes raw or lpr
EOF

# --help still prints the whole usage, on standard output, with status 0.
"$program" --help > "$work/out" 2> "$work/err" || fail "pelinstall --help failed"
grep -q "^usage: pelinstall" "$work/out" || fail "pelinstall --help printed no usage"
[ ! -s "$work/err" ] || fail "pelinstall --help wrote on standard error: $(cat "$work/err")"

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
