#!/usr/bin/env bash
# The driver the preview's end-to-end entries print through, installed once
# for all of them: DIR/driver the folder (the viewer beside the rendering
# module, as add-driver installs it) and DIR/root a spooler root with
# "PEL Wide 7905" added from it. Each entry starts from a copy of that root.
#
#   preview_driver.sh TOP BIN DIR
set -euo pipefail
top=$1 bin=$2 dir=$3
. "$top/scripts/driver_setup.sh"

rm -rf "$dir"
mkdir -p "$dir/root"
pel_driver_folder "$top" "$bin" "$dir"
cp "$bin/pelview" "$bin/pelview.res" "$bin/pelpresent_gtk.so" "$dir/driver/"
PEL_ROOT=$dir/root "$bin/pelspool" add-driver "PEL Wide 7905" "$dir/driver" --driver pelrender.dll --data PW7905.DDD --config pelui.dll
echo "preview driver installed in $dir/root"
