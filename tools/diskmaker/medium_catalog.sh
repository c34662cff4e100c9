#!/usr/bin/env bash
# Gives each driver package folder of an installation medium that the tools
# read (drivers/*/amd64, where PATH.INI points) a catalog file: the INF names
# "CatalogFile=pelwide.cat", and pelwide.cat lists the SHA-256 of the INF and
# of every file beside it in sha256sum's form (written by OpenSSL's digest, four
# times as fast as sha256sum). A setup disk copies a family's
# catalog file with its INFs, and the driver store checks the files by it.
# Files are written anew, so a medium copied with hard links keeps the
# original's.
#   medium_catalog.sh MEDIUM
set -euo pipefail
medium=${1:?medium folder}
for dir in "$medium"/drivers/*/amd64; do
  [ -f "$dir/pelwide.inf" ] || continue
  inf=$dir/pelwide.inf
  if ! grep -q '^CatalogFile=' "$inf"; then
    sed -e 's/^\(DriverVer=.*\)\r$/\1\r\nCatalogFile=pelwide.cat\r/' "$inf" > "$inf.new"
    grep -q '^CatalogFile=pelwide.cat' "$inf.new" || { echo "medium_catalog: no DriverVer line in $inf" >&2; rm -f "$inf.new"; exit 1; }
    rm -f "$inf"
    mv "$inf.new" "$inf"
  fi
  (cd "$dir" && find . -maxdepth 1 -type f ! -name pelwide.cat ! -name '*.new' -printf '%f\n' | LC_ALL=C sort |
     xargs -d '\n' openssl dgst -sha256 -r | sed 's/ \*/  /') > "$dir/pelwide.cat.new"
  rm -f "$dir/pelwide.cat"
  mv "$dir/pelwide.cat.new" "$dir/pelwide.cat"
done
