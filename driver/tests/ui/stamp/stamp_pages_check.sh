#!/usr/bin/env bash
# Stamps on the printable page: a framed stamp printed at each of the nine
# positions on three papers (A4, A3, A0) through the real driver. Each
# page's TIFF is decoded by libtiff and read by a small ink finder: the stamp's ink
# lies inside the printable page, whole (as large as the centred one), and
# within 2 pixels of where its position puts it (left, centre or right of
# the page; top, middle or bottom). A framed stamp repeated over the page
# tiles it edge to edge from the page's corner: its frames draw a grid of
# lines across the whole page, a frame size apart.
#
#   bash stamp_pages_check.sh TOP BUILD_FOLDER
set -euo pipefail
top=$(cd "${1:?source folder}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-stamps-XXXXXX")
trap 'rm -rf "$work"' EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin
# The stamp's face is one of the pinned fonts.
export FONTCONFIG_FILE="$top/platform/gdi/tests/fonts.conf"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/out"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{ pel_driver_folder "$top" "$bin" "$work" && pel_driver_printer "$bin" "$work" "PEL Stamps" FILE:; } \
  > "$work/setup.log" 2>&1 ||
  { cat "$work/setup.log"; exit 1; }
# Not exec: the EXIT trap must still remove the work folder (1 GB).
/usr/bin/python3 "$top/driver/tests/ui/stamp/stamp_pages.py" "$top" "$bin" "$work"
