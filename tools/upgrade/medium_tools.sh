#!/usr/bin/env bash
# Lays the upgrade program and the tools' files at the installation medium's
# root: uplift with its windows, LuDll.so, LuRes.res, LuSUTINI.so, SUT.INI,
# and PATH.INI naming the driver package folders below drivers/ for every
# language and both NT kinds.
#   medium_tools.sh BIN MEDIUM
set -euo pipefail
bin=$1 medium=$2
mkdir -p "$medium"
for f in uplift uplift.res LuDll.so LuRes.res LuSUTINI.so SUT.INI; do
  cp -f "$bin/$f" "$medium/"
done
folders=$(cd "$medium" && find drivers -mindepth 1 -maxdepth 1 -type d ! -name common | sort | paste -sd, -)
{
  for language in English Japanese; do
    printf '[%s]\r\nWIN2000=%s\r\nWIN64=%s\r\n' "$language" "$folders" "$folders"
  done
} > "$medium/PATH.INI"
