#!/usr/bin/env bash
# Makes an ISO 9660 image of a setup disk folder for distribution, with Rock
# Ridge (names, modes and the programs' execute bits) and Joliet names, by
# xorriso's mkisofs emulation; the volume is labelled SETUPDISK. Nothing is
# written to an optical drive.
#   setupdisk-iso.sh FOLDER IMAGE
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: setupdisk-iso.sh FOLDER IMAGE" >&2
  exit 2
fi
folder=$1 image=$2
[ -d "$folder" ] || { echo "setupdisk-iso: no folder $folder" >&2; exit 1; }
[ -f "$folder/setup.ini" ] || [ -f "$folder/LuInst/setup.ini" ] ||
  { echo "setupdisk-iso: $folder holds no setup disk (no setup.ini)" >&2; exit 1; }
command -v xorriso > /dev/null || { echo "setupdisk-iso: xorriso is missing (scripts/deps.sh installs it)" >&2; exit 1; }
# Written beside the image and renamed, so a failure leaves no half image.
temp=$(mktemp "$(dirname -- "$image")/.setupdisk-XXXXXX.iso")
trap 'rm -f -- "$temp"' EXIT
xorriso -as mkisofs -quiet -R -J -joliet-long -V SETUPDISK -o "$temp" "$folder"
mv -f -- "$temp" "$image"
trap - EXIT
