#!/usr/bin/env bash
# The confirmation page's Apply against the lab's fake PEL Wide 7905 through
# the real dispatcher and plug-in: the fax road and the IP road end with
# "Send Settings", and the fake printer's PJL state holds what was sent.
# The fixture is the installation lab's printer with a fax unit.
#
#   netlab.sh bash send_settings_lab_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
[ -x "$build/medium/setup/pelinstall" ] || { echo "send_settings_lab_test: build the pelmedium target" >&2; exit 77; }
[ -x "$bin/pelwizapp_tests" ] || { echo "send_settings_lab_test: build pelwizapp_tests" >&2; exit 77; }
. "$top/scripts/driver_setup.sh"
PEL_LAB_FIXTURE=$here/send_settings.json pel_fake_printer_lab send_settings_lab_test wizsend pelhub.so
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"

pel_copy_medium "$build/medium" "$work/medium"
setup=$work/medium/setup
# The dispatcher finds its plug-in beside the program: the tests run from
# the medium's folder as the wizard does.
cp "$bin/pelwizapp_tests" "$setup/"
export PEL_WIZ_LAB_SETUP=$setup PEL_WIZ_LAB_STATE=$work/state/state/w7905.json
LD_LIBRARY_PATH=$bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} ASAN_OPTIONS=intercept_tls_get_addr=0 "$setup/pelwizapp_tests" --gtest_filter='ConfirmLabTest.*' || {
  for f in $(find "$work" -name '*.log' -newer "$setup/pelwizapp_tests"); do echo "== $f"; grep -v '^ \{20,\}' "$f" | tail -n 60; done
  exit 1
}
