#!/usr/bin/env bash
# Settings the fixture model does not take, at every way in: a table of
# items x values (in range, out of range, not a choice, not offered by the
# model) through the driver folder's settings access library (DMA_SetValue,
# by ctypes), through `pelprint --set`, and stored in the printer's default
# device mode as an application's would come; then 30 random items set to
# random values, 10 rounds from a fixed seed, by pelprint and stored: each
# job prints a well-formed job, or the set is refused with a message. The
# same table goes through the i386 library peldma32 where it runs. Pages
# larger than the model's largest paper are refused, naming both sizes.
#
#   bash settings_check_job.sh TOP BUILD_FOLDER
set -euo pipefail
top=$(cd "${1:?source folder}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-setcheck-XXXXXX")
trap 'rm -rf "$work"' EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/out"
# shellcheck source=../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
# A model that offers neither two sides nor several pages a sheet.
{ PEL_DEMO_MODEL_OPTIONS=--plain-layouts pel_driver_folder "$top" "$bin" "$work" && pel_driver_printer "$bin" "$work" "PEL Check" FILE:; } \
  > "$work/setup.log" 2>&1 || { cat "$work/setup.log"; exit 1; }
# Not exec: the EXIT trap must still remove the work folder (1 GB).
/usr/bin/python3 "$top/driver/tests/settings/settings_check.py" "$top" "$bin" "$work"
