#!/usr/bin/env bash
# Lays beside the programs at the installation medium's top the shared
# libraries of the build they link (the platform's), and the window layer's
# GTK presenter, which it loads from beside itself: a copied medium, and a
# setup disk written from it, then run without the build. Each copy is made
# anew (a medium copied with hard links keeps the original's) and without
# its debugging sections.
#   medium_libraries.sh BIN MEDIUM
set -euo pipefail
bin=$(cd "${1:?bin folder}" && pwd)
medium=${2:?medium folder}
programs=()
for f in "$medium"/*; do
  [ -f "$f" ] && head -c 4 "$f" | grep -q $'\x7fELF' && programs+=("$f")
done
programs+=("$bin/lusetup")  # on the medium compressed, as setu_
# The build's own copies, whether or not the medium has them already.
libraries=$(for p in "${programs[@]}"; do LD_LIBRARY_PATH=$bin ldd "$p"; done | awk -v bin="$bin/" 'index($3, bin) == 1 {print $3}' | sort -u)
[ -n "$libraries" ] || { echo "medium_libraries: the medium's programs link no library of $bin" >&2; exit 1; }
for lib in $libraries pelpresent_gtk.so; do
  case $lib in /*) ;; *) lib=$bin/$lib; [ -e "$lib" ] || continue ;; esac
  name=$(basename "$lib")
  objcopy --strip-debug "$lib" "$medium/$name.new"
  mv -f "$medium/$name.new" "$medium/$name"
done
