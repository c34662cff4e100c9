#!/usr/bin/env bash
# The first installation through the wizard's pages in a lab network with
# one fake PEL Wide 7905: the discovery page lists it, Install leads to the
# printer settings page, its Install to the progress page, whose install
# thread sends the real dispatcher and plug-in of the built medium the
# device and "Install Printer Driver"; the spooler stand-in then holds one
# printer of the model on a port of its own, and a job printed to it
# arrives whole at the fake printer (the lab's lone printer is listed by its
# link-local IPv6 address: the port must keep the address's zone).
#
#   netlab.sh bash install_lab_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
[ -x "$build/medium/setup/pelinstall" ] || { echo "install_lab_test: build the pelmedium target" >&2; exit 77; }
[ -x "$bin/pelsetup_probe" ] || { echo "install_lab_test: build pelsetup_probe" >&2; exit 77; }
. "$top/scripts/driver_setup.sh"
PEL_LAB_FIXTURE=$here/install.json pel_fake_printer_lab install_lab_test wizinstall pelhub.so pelspool pelprint
export PEL_ROOT=$work/root TMPDIR=$work/tmp PEL_FAKE_TIME=1700000000
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "install_lab_test: $*" >&2; exit 1; }

pel_copy_medium "$build/medium" "$work/medium"
setup=$work/medium/setup
cp "$bin/pelsetup_probe" "$setup/pelsetup"
sed -i 's/^LogEnabled=OFF/LogEnabled=ON/' "$setup/pelsetup.ini"

# Discovery page after its search: Install; printer settings: Install; the
# progress page runs by itself; the finish page is left as it comes.
PEL_WIZ_FIRST=39,8 PEL_WIZ_SEEN=$work/seen.txt PEL_WIZ_SCRIPT="wait;ready;wait;click 1023;wait;click 1023" \
  timeout 200 "$setup/pelsetup" > "$work/wizard.out" 2>&1 || fail "the wizard failed: $(cat "$work/wizard.out")"
log=$setup/log/pelsetupx.log
grep -q "Value of theApp.m_flowInstall is:  INSTALL_ETHERNET" "$log" || fail "no installation ran: $(cat "$work/wizard.out")"
# The proposed name is the model's own, so the plug-in names the printer
# itself, as for `pelinstall install --address`.
line=$("$bin/pelspool" list printers | awk -F'\t' '$2 == "PEL Wide 7905"')
[ "$(wc -l <<< "$line")" = 1 ] && [ -n "$line" ] || fail "not one printer of the model: $("$bin/pelspool" list printers)"
echo "$line"
port=$(awk -F'\t' '{ print $3 }' <<< "$line")
"$bin/pelspool" list ports | awk -F'\t' -v p="$port" '$1 == p' | grep -q . || fail "no port \"$port\""

grep -q "Install Printer Driver" "$log" || fail "no driver request in the log"
echo "the wizard installed the lab's printer"

printer=$(awk -F'\t' '{ print $1 }' <<< "$line")
"$bin/pelprint" --printer "$printer" "$top/examples/demo.pgs" || fail "the job to \"$printer\" on \"$port\" failed"
pel_lab_job "$top" "$work/state/jobs/w7905" lpd || fail "the fake printer got no whole job through \"$port\""
echo "the new printer prints"
