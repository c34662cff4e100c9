#!/bin/bash
# Runs every TIFF library harness and the job demo of a build and writes the
# digests of every file they leave, harness by harness, into one file. The
# ".tif" files are the fixtures netpbm and libtiff write (they carry the time)
# and are left out; what the libraries write and the pixels read back stay.
# Two builds give the same file exactly when their outputs are byte-identical:
#   harness_digests.sh BUILD_DIR OUT_FILE
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tiffapi-digests-XXXXXX")
trap 'rm -rf "$work"' EXIT
: > "$out"
for source in "$here"/*_harness.c; do
  name=$(basename "$source" .c)
  echo "== $name" >> "$out"
  : > "$work/$name.txt"
  TIFFAPI_MODULE_DIR="$build/bin" TIFFAPI_DIGESTS="$work/$name.txt" "$build/bin/$name" > "$work/$name.log" 2>&1 ||
    { echo "$name failed:"; cat "$work/$name.log"; exit 1; }
  { grep -v '\.tif$' "$work/$name.txt" || true; } | cut -c1-64 | sort >> "$out"
done
echo "== tiffjobdemo" >> "$out"
"$build/bin/tiffjobdemo" "$work/job.tif" "$work/job.mmr" > "$work/demo.log" 2>&1
sha256sum "$work/job.tif" "$work/job.mmr" | cut -c1-64 >> "$out"
echo "$(grep -c -v '^[=-]' "$out") file digests in $out"
