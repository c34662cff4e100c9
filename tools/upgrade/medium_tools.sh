#!/usr/bin/env bash
# Lays the upgrade program and the tools' files at the installation medium's
# root: uplift with its windows, LuDll.so, LuRes.res, LuSUTINI.so, SUT.INI,
# and PATH.INI naming the driver package folders below drivers/ for every
# language and both NT kinds.
#   medium_tools.sh BIN MEDIUM [--driver-version V]
# The tools take a driver's files from beside its INF, where the packages keep
# them in amd64/ behind an INF one folder up: each package's INF is copied
# into its amd64/ folder, and PATH.INI names those folders.
# --driver-version V makes the medium an older (or newer) one: every module
# of the packages carries file version V, and each INF's "DriverVer" says V.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$1 medium=$2
version=
if [ $# -ge 3 ]; then
  [ "$3" = --driver-version ] && [ $# -eq 4 ] || { echo "usage: medium_tools.sh BIN MEDIUM [--driver-version V]" >&2; exit 2; }
  version=$4
  [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "medium_tools.sh: a version is four numbers: $version" >&2; exit 2; }
fi
mkdir -p "$medium"
for f in uplift uplift.res LuDll.so LuRes.res LuSUTINI.so SUT.INI; do
  cp --remove-destination "$bin/$f" "$medium/"
done

packages=$(cd "$medium" && find drivers -mindepth 1 -maxdepth 1 -type d ! -name common | sort)
if [ -n "$version" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/pel-medium-version-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  for p in $packages; do
    for module in "$medium/$p"/amd64/*.so; do
      # The preview's libraries beside the driver carry no version of their own.
      # Not a pipe into grep -q: under pipefail, readelf killed by the closed
      # pipe would skip the module.
      [[ $(readelf -S "$module") == *.pelversion* ]] || continue
      name=$(basename "$module" .so)
      sed -e "s/@PEL_VERSION_COMMAS@/${version//./,}/g" -e "s/@PEL_VERSION_DOTS@/$version/g" \
          -e "s/@PEL_VERSION_MODULE@/$name/g" "$here/../../cmake/pelversion.rc.in" > "$work/$name.rc"
      "$bin/pelrc" --version-block "$work/$name.rc" "$work/$name.bin"
      # A new file: a medium copied with hard links keeps its original.
      objcopy --update-section .pelversion="$work/$name.bin" "$module" "$work/$name.so"
      mv -f "$work/$name.so" "$module"
    done
    sed -i -e "s/^\(DriverVer=[^,]*\),.*\r$/\1,$version\r/" "$medium/$p/pelwide.inf"
  done
fi
# The copy beside the files names them as lying beside it, so that the
# driver store finds them from either INF.
for p in $packages; do
  sed -e 's/^\(1 = [^,]*,[^,]*,[^,]*,\)\\amd64\r$/\1\r/' "$medium/$p/pelwide.inf" > "$medium/$p/amd64/pelwide.inf.new"
  mv -f "$medium/$p/amd64/pelwide.inf.new" "$medium/$p/amd64/pelwide.inf"
done

folders=$(for p in $packages; do printf '%s/amd64\n' "$p"; done | paste -sd, -)
{
  for language in English Japanese; do
    printf '[%s]\r\nWIN2000=%s\r\nWIN64=%s\r\n' "$language" "$folders" "$folders"
  done
} > "$medium/PATH.INI.new"
mv -f "$medium/PATH.INI.new" "$medium/PATH.INI"
