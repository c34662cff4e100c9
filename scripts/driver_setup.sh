# shellcheck shell=bash
# Sourced by the scripts that print through the real driver: the driver
# folder and the spooler printer they set up the same way.

# The one wait (wait.sh) from beside this file; sh, which has no name for
# a sourced file, finds it under the caller's `top`.
if [ -n "${BASH_SOURCE:-}" ]; then
  # shellcheck source=wait.sh
  . "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
elif [ -n "${top:-}" ]; then
  . "$top/scripts/wait.sh"
fi

# pel_driver_folder TOP BIN WORK: WORK/driver holds the fixture model's data
# file, here taking a PJL job header (printer-data item 4616 on), the
# rendering and user-interface modules with their string tables, the
# user interface's resource module (its dialogs and texts), the
# settings access library and the TIFF libraries the renderer loads.
# PEL_DEMO_MODEL_OPTIONS: options of scripts/demo_model.py for the model.
pel_driver_folder() {
  local top=$1 bin=$2 work=$3 lib
  mkdir -p "$work/driver"
  # shellcheck disable=SC2086
  /usr/bin/python3 "$top/scripts/demo_model.py" "$top/driver/tests/ddd/model7905.json" "$work/model.json" \
    ${PEL_DEMO_MODEL_OPTIONS:-}
  /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" > /dev/null
  for lib in pelrender pelui peldma64 peltifffile peltiffedit pelmultitiff pelmono; do
    cp "$bin/$lib.so" "$work/driver/"
  done
  cp "$bin/pelrender.res" "$bin/pelui.res" "$bin/pelres.res" "$work/driver/"
  : > "$work/driver/pelrender.dll"
  : > "$work/driver/pelui.dll"
}

# pel_driver_printer BIN WORK PRINTER PORT: the driver of WORK/driver added
# and PRINTER on PORT, stored with the job's device mode as the user
# interface would leave it.
pel_driver_printer() {
  local bin=$1 work=$2 printer=$3 port=$4
  "$bin/pelspool" add-driver "PEL Wide 7905" "$work/driver" --driver pelrender.dll --data PW7905.DDD --config pelui.dll
  pel_printer "$bin" "$work" "$printer" "$port"
}

# pel_printer BIN WORK PRINTER PORT: PRINTER on PORT with the installed
# "PEL Wide 7905", stored with the job's device mode.
pel_printer() {
  local bin=$1 work=$2 printer=$3 port=$4
  "$bin/pelspool" add-printer "$printer" --driver "PEL Wide 7905" --port "$port"
  "$bin/peldevmode" "$printer" "$work/devmode.bin"
  "$bin/pelspool" add-printer "$printer" --driver "PEL Wide 7905" --port "$port" --devmode "$work/devmode.bin"
}

# pel_driver_package TOP BIN WORK: the same driver as a driver package:
# WORK/files (the modules without their debugging sections: a sanitizer
# build's are 500 MB with them) packed by gcab into WORK/pkg/amd64/driver.cab
# behind WORK/pkg/package.inf with its catalog WORK/pkg/package.cat, and in
# WORK/expected what cabextract makes of the cabinet. The files, the cabinet
# and what comes out of it are the same for every test of one build, and
# packing half a gigabyte took each test ten seconds of processor time: they
# are made once a build (BIN/../driver-package, keyed by the inputs' sizes and
# times, under a lock), WORK/files and WORK/expected name them, and each test
# gets a copy of the cabinet of its own beside its own INF.
pel_driver_package() {
  local top=$1 bin=$2 work=$3 lib f members cache key made
  cache=$(cd "$bin/.." && pwd)/driver-package
  mkdir -p "$cache" "$work/pkg/amd64"
  key=$(for lib in pelrender pelui peldma64 peltifffile peltiffedit pelmultitiff pelmono; do echo "$bin/$lib.so"; done |
        cat - <(printf '%s\n' "$bin/pelrender.res" "$bin/pelui.res" "$bin/pelres.res" "$top/scripts/demo_model.py" \
                "$top/driver/tests/ddd/model7905.json" "$top/driver/tools/ddd/dddgen.py") |
        xargs stat -L -c '%n %s %Y' | sha256sum | cut -c1-16) || return 1
  made=$cache/$key
  (
    flock 9 || exit 1
    [ -d "$made" ] && exit 0
    # What an older build left goes: only this build's is ever used again.
    find "$cache" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} + || exit 1
    local at=$cache/.making
    mkdir -p "$at/files" "$at/expected" || exit 1
    /usr/bin/python3 "$top/scripts/demo_model.py" "$top/driver/tests/ddd/model7905.json" "$at/model.json" || exit 1
    /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$at/model.json" "$at/files" > /dev/null || exit 1
    for lib in pelrender pelui peldma64 peltifffile peltiffedit pelmultitiff pelmono; do
      objcopy --strip-debug "$bin/$lib.so" "$at/files/$lib.so" || exit 1
    done
    cp "$bin/pelrender.res" "$bin/pelui.res" "$bin/pelres.res" "$at/files/" || exit 1
    members=$(cd "$at/files" && ls)
    # shellcheck disable=SC2086
    (cd "$at/files" && gcab -c -z "$at/driver.cab" $members) || exit 1
    cabextract -q -d "$at/expected" "$at/driver.cab" || exit 1
    mv "$at" "$made"
  ) 9> "$cache/.lock" || return 1
  ln -sfn "$made/files" "$work/files" && ln -sfn "$made/expected" "$work/expected" || return 1
  cp "$made/driver.cab" "$work/pkg/amd64/driver.cab" || return 1
  members=$(cd "$work/files" && ls)
  {
    printf '[Version]\r\nSignature="$Windows NT$"\r\nClass=Printer\r\nDriverVer=04/01/2013,1.10.0.0\r\n'
    printf 'CatalogFile=package.cat\r\n'
    printf '[Manufacturer]\r\n%%Maker%%=PEL,NTamd64\r\n[PEL.NTamd64]\r\n"PEL Wide 7905" = PW7905\r\n'
    printf '[PW7905]\r\nCopyFiles=FILES\r\nDataSection=DATA\r\n'
    printf '[DATA]\r\nDriverFile=pelrender.dll\r\nConfigFile=pelui.dll\r\nDataFile=PW7905.DDD\r\n'
    printf '[FILES]\r\npelrender.dll\r\npelui.dll\r\n'
    printf '[SourceDisksNames.amd64]\r\n1 = %%Disk%%,driver.cab,,\\amd64\r\n[SourceDisksFiles]\r\n'
    printf 'pelrender.dll = 1\r\npelui.dll = 1\r\n'
    for f in $members; do
      case $f in pelrender.* | pelui.*) ;; *) printf '%s = 1\r\n' "$f" ;; esac
    done
    printf '[FILES]\r\n'
    for f in $members; do
      case $f in pelrender.* | pelui.*) ;; *) printf '%s\r\n' "$f" ;; esac
    done
    printf '[Strings]\r\nMaker="PEL"\r\nDisk="PEL driver disk"\r\n'
  } > "$work/pkg/package.inf"
  pel_package_catalog "$work"
}

# pel_package_catalog WORK: WORK/pkg/package.cat, the SHA-256 manifest of the
# package the driver store holds it to; written again after the INF changes.
pel_package_catalog() {
  (cd "$1/pkg" && sha256sum package.inf amd64/driver.cab > package.cat)
}

# pel_package_hardware_id WORK ID: the package's model also answers the
# plug-and-play hardware id ID (as "USBPRINT\MakerModel"); the catalog follows.
pel_package_hardware_id() {
  local inf="$1/pkg/package.inf" id
  id=$(printf '%s' "$2" | sed 's/\\/\\\\/g')
  sed -i "s/^\"PEL Wide 7905\" = PW7905\r\$/\"PEL Wide 7905\" = PW7905, $id\r/" "$inf"
  grep -qF "$2" "$inf" || return 1
  pel_package_catalog "$1"
}

# pel_copy_medium FROM TO: a medium of the test's own at TO. Its drivers
# are only read (an installation copies them into the driver store), so
# they are hard links where both lie on one file system: copied, the
# sanitizer build's drivers take over a gigabyte a test, and lab tests side
# by side filled the disk.
pel_copy_medium() {
  mkdir -p "$2" || return 1
  for f in "$1"/*; do
    [ -e "$f" ] || continue
    if [ "${f##*/}" = drivers ]; then
      cp -al "$f" "$2/" 2> /dev/null || { rm -rf "$2/drivers" && cp -a "$f" "$2/"; } || return 1
    else
      cp -a "$f" "$2/" || return 1
    fi
  done
}

# pel_fake_printer_lab NAME TAG PROGRAM...: for a lab test run inside
# netlab.sh (skipped otherwise, or when a PROGRAM is not built in $bin):
# makes the work folder `work` (pel-TAG-XXXXXX) and starts the lab's fake
# printer from $here/fixtures/lab.json (its process in `lab`); both go when
# the script exits. Needs `top`, `here` and `bin` set. With PEL_LAB_USB=1
# the fake also plays its USB printer under $work/usb (sys and dev);
# PEL_LAB_FIXTURE names another fixture.
pel_fake_printer_lab() {
  local name=$1 tag=$2 f line
  shift 2
  [ "${PEL_NETLAB:-}" = 1 ] || { echo "$name: runs only inside scripts/netlab.sh" >&2; exit 77; }
  for f in "$@"; do
    [ -e "$bin/$f" ] || { echo "$name: skipped: $bin/$f is not built" >&2; exit 77; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/pel-$tag-XXXXXX")
  lab=
  trap pel_fake_printer_lab_end EXIT
  mkfifo "$work/ready"
  # No array: sh sources this file too.
  local usb=
  [ "${PEL_LAB_USB:-}" != 1 ] || usb=--usb
  bash "$top/scripts/netlab.sh" --fakeprinter "${PEL_LAB_FIXTURE:-$here/fixtures/lab.json}" "$work/state" ${usb:+"$usb" "$work/usb"} > "$work/ready" &
  lab=$!
  read -r line < "$work/ready"
  [ "$line" = ready ] || { echo "$name: the fake printer did not start" >&2; exit 1; }
}

pel_fake_printer_lab_end() {
  if [ -n "$lab" ]; then
    kill -TERM "$lab" 2> /dev/null || true
    wait "$lab" 2> /dev/null || true
  fi
  rm -rf "$work"
}

# pel_logged PATTERN FILE: waits until FILE has a line with PATTERN (a
# fake device writes its log as it takes a request in, which may be after
# the sender is done); false after 30 s or once the lab's fake (`lab`) ended.
pel_logged() {
  pel_wait 30 "${lab:--}" "\"$1\" in $2" grep -sq "$1" "$2"
}

# pel_lab_job TOP JOBS VIA: waits for the first job in the fake printer's
# job folder JOBS and checks that it came whole by VIA ("usb", "9100", ...)
# and holds the demo's two pages; false, with the reason, otherwise.
pel_lab_job() {
  pel_wait 30 "${lab:--}" "the first job in $2" test -e "$2/0001.meta" || { echo "no job landed" >&2; return 1; }
  /usr/bin/python3 - "$2/0001.meta" "$3" << 'PY' || return 1
import json, os, sys
meta = json.loads(open(sys.argv[1]).readline())
data = os.path.join(os.path.dirname(sys.argv[1]), meta["data"])
if meta["via"] != sys.argv[2] or meta["bytes"] != os.path.getsize(data) or "error" in meta:
    sys.exit("the job did not arrive whole by %s: %r" % (sys.argv[2], meta))
PY
  /usr/bin/python3 "$1/driver/tests/pjl/pjl_check.py" --pages 2 "$2/0001.data" > /dev/null ||
    { echo "no two-page job" >&2; return 1; }
}
