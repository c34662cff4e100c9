#!/usr/bin/env bash
# The installer's main job: in a lab network of its own (scripts/netlab.sh)
# the lab's fake printer plays a PEL Wide 7905 at 192.0.2.61; pelinstall
# finds it (discover) and installs it through the dispatcher and the
# plug-in from the installation medium (build/medium, made by the pelmedium
# target) onto the spooler stand-in under a temporary PEL_ROOT, pelprint
# prints examples/demo.pgs to the new printer, and the script shows the PJL
# job header and what tiffinfo says of each page the fake printer's LPD
# received. Where no network namespace can be made (or with
# PEL_INSTALL_DEMO_LOOPBACK=1) the fake printer listens on the loopback
# address 127.0.0.61 alone (as root: LPD and SNMP have ports below 1024) and
# is installed by that address the same way.
#
#   bash scripts/install-demo.sh [BUILD_FOLDER] [--test]    (default: build)
# --test: exit status 77 when a tool it needs is missing (for ctest).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
skip_status=0
[ "${2:-}" = --test ] && skip_status=77
bin=$build/bin
here=$top/setup/tests/lab
address=192.0.2.61
# shellcheck source=wait.sh
. "$top/scripts/wait.sh"

if [ "${PEL_NETLAB:-}" != 1 ]; then
  for tool in tiffinfo ip /usr/bin/python3; do
    if ! command -v "$tool" > /dev/null; then
      echo "install-demo: $tool is missing (bash scripts/deps.sh)" >&2
      [ "$skip_status" = 77 ] && exit 77
      exit 1
    fi
  done
  for f in pelinstall pelprint pelspool pelsetupcore.so; do
    [ -e "$bin/$f" ] || { echo "install-demo: $bin/$f is not built" >&2; exit 1; }
  done
  [ -e "$build/medium/PWmn.ini" ] || { echo "install-demo: build the pelmedium target first" >&2; exit 1; }
  status=0
  if [ "${PEL_INSTALL_DEMO_LOOPBACK:-}" != 1 ]; then
    bash "$top/scripts/netlab.sh" bash "$0" "$build" "${2:-}" || status=$?
    [ "$status" = 77 ] || exit "$status"
    echo "install-demo: no network namespace can be made here: the fake printer listens on 127.0.0.61"
  fi
  export PEL_INSTALL_DEMO_LOOPBACK=1
fi

if [ "${PEL_INSTALL_DEMO_LOOPBACK:-}" = 1 ]; then
  address=127.0.0.61
  work=$(mktemp -d "${TMPDIR:-/tmp}/pel-installdemo-XXXXXX")
  lab=
  trap '[ -z "$lab" ] || { kill -TERM "$lab" 2> /dev/null; wait "$lab" 2> /dev/null; }; rm -rf "$work"' EXIT
  mkdir -p "$work/state"
  mkfifo "$work/ready"
  /usr/bin/python3 "$here/fakeprinter.py" "$here/fixtures/loopback.json" "$work/state" --dev lo \
    --bind "$address" --snmp-responder > "$work/ready" &
  lab=$!
  read -r line < "$work/ready" || true
  [ "$line" = ready ] || { echo "install-demo: the fake printer could not listen on $address" >&2; exit 1; }
  model_option=(--model "PEL Wide 7905")
else
  . "$top/scripts/driver_setup.sh"
  pel_fake_printer_lab install-demo installdemo pelinstall pelprint pelspool
  model_option=()
fi
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/out"

echo "== pelinstall discover (through the dispatcher and the plug-in)"
"$build/medium/setup/pelinstall" discover
echo "== pelinstall install --address $address ${model_option[*]:+--model \"PEL Wide 7905\" }--name \"PEL Lab\" (through the plug-in)"
"$build/medium/setup/pelinstall" install --address "$address" "${model_option[@]}" --name "PEL Lab"
# The property pages open their dialogs from the resource module beside the driver.
find "$PEL_ROOT/spool/drivers" -name pelres.res | grep -q . ||
  { echo "install-demo: the installed driver has no resource module pelres.res" >&2; exit 1; }
echo "== pelprint examples/demo.pgs to \"PEL Lab\""
"$bin/pelprint" --printer "PEL Lab" "$top/examples/demo.pgs"

meta=$work/state/jobs/wide1/0001.meta
pel_wait 30 "${lab:--}" "the fake printer's first job" test -e "$meta" ||
  { echo "install-demo: the fake printer got no job" >&2; exit 1; }
received=$work/state/jobs/wide1/0001.data
/usr/bin/python3 - "$meta" << 'EOF'
import json, os, sys
meta = json.loads(open(sys.argv[1]).readline())
data = os.path.join(os.path.dirname(sys.argv[1]), meta["data"])
if meta["via"] != "lpd" or meta["bytes"] != os.path.getsize(data) or "error" in meta or meta.get("aborted"):
    sys.exit("install-demo: the job did not arrive whole through LPD: %r" % meta)
print("== the fake printer's LPD got job 1 for queue %s: %d bytes" % (meta.get("queue"), meta["bytes"]))
EOF

echo "== PJL job header"
/usr/bin/python3 - "$received" "$work/out" << 'EOF'
import re, sys
data = open(sys.argv[1], "rb").read()
first = data.find(b"@PJL ENTER LANGUAGE")
if first < 0:
    sys.exit("install-demo: no PJL header in what the printer got")
sys.stdout.write(data[:first].decode("latin-1").replace("\x1b", "<ESC>"))
pages = re.findall(rb"@PJL ENTER LANGUAGE = [A-Z0-9]+\n(.*?)\n\x1b%-12345X\n", data, re.S)
if not pages:
    sys.exit("install-demo: the printer got no page")
for n, page in enumerate(pages, 1):
    open("%s/page%d.tif" % (sys.argv[2], n), "wb").write(page)
print("== %d pages, %d bytes in all" % (len(pages), len(data)))
EOF
if /usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" --pages 2 "$received" > "$work/out/check.json"; then
  echo "== PJL framing checked: ok"
else
  echo "install-demo: the job's PJL framing is broken" >&2
  exit 1
fi
for page in "$work"/out/page*.tif; do
  echo "== $(basename "$page")"
  tiffinfo -D "$page"
done
