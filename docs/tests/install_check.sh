#!/usr/bin/env bash
# cmake --install into a temporary prefix, then from PREFIX/bin alone, with
# no LD_LIBRARY_PATH: every installed ELF file's run path is relative to
# itself; the driver is installed from PREFIX/medium, the demo drawing
# printed to a FILE: printer (a PJL job with TIFF pages), pelview run
# headless and pelinstall --help answered.
#   install_check.sh SOURCE BUILD
set -euo pipefail
top=$(cd "${1:?source folder}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install_check: $*" >&2
  exit 1
}
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
for f in bin/pelprint bin/pelview bin/pelinstall bin/libpelplatform.so bin/pelrender.so medium/setup/pelsetup \
  medium/uplift share/polkit-1/actions/org.pelprint.platform.policy share/pel/examples/demo.pgs; do
  [ -e "$prefix/$f" ] || fail "PREFIX/$f was not installed"
done
# No installed file looks into the build or the source tree for its
# libraries: run paths are relative to the file, or the system's own.
while IFS= read -r -d '' f; do
  head -c 4 "$f" | grep -q ELF || continue
  paths=$(readelf -d "$f" 2> /dev/null | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
  IFS=: read -r -a entries <<< "$paths"
  for entry in "${entries[@]}"; do
    case $entry in
      '$ORIGIN' | '$ORIGIN/'* | /usr/lib/* | /lib/*) ;;
      *) fail "${f#"$prefix"/} has the run path $paths" ;;
    esac
  done
done < <(find "$prefix" -type f -print0)

unset LD_LIBRARY_PATH DISPLAY PEL_UI
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"
bin=$prefix/bin
"$bin/pellu" install "$prefix/medium" "PEL Wide 7905" > /dev/null || fail "pellu did not install the driver from PREFIX/medium"
"$bin/pelspool" add-printer "PEL Installed" --driver "PEL Wide 7905" --port FILE: > /dev/null
"$bin/pelprint" --printer "PEL Installed" --output "$work/job.prn" "$prefix/share/pel/examples/demo.pgs" ||
  fail "pelprint from PREFIX/bin failed"
grep -aq "@PJL ENTER LANGUAGE = TIFF" "$work/job.prn" || fail "the job has no TIFF pages"
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$work/job.prn" > /dev/null || fail "the job's PJL framing is broken"
/usr/bin/python3 - "$work/job.prn" "$work/page.tif" << 'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
pages = re.findall(rb"@PJL ENTER LANGUAGE = TIFF\n(.*?)\n\x1b%-12345X", data, re.S)
open(sys.argv[2], "wb").write(pages[0])
PY
"$bin/pelview" "$work/page.tif" > "$work/view.out" 2>&1 || fail "pelview headless: $(cat "$work/view.out")"
grep -q "no display" "$work/view.out" || fail "pelview headless said: $(cat "$work/view.out")"
"$bin/pelinstall" --help > "$work/help.out" || fail "pelinstall --help failed"
grep -q "^usage: pelinstall" "$work/help.out" || fail "pelinstall --help printed no usage"
"$prefix/medium/setup/pelinstall" --help > /dev/null || fail "the medium's pelinstall --help failed"
"$prefix/medium/uplift" --help > /dev/null || fail "the medium's uplift --help failed"
echo "install_check: PREFIX/bin prints, previews and installs without LD_LIBRARY_PATH"
