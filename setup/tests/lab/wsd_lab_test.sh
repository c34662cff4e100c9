#!/usr/bin/env bash
# WSD printers in the lab: two fake printers answer WS-Discovery (one with
# other namespace prefixes and a default namespace), a third does not.
# wsdrunner64's result file and WsdBridge.so's records agree; the plug-in's
# support object reads them through the program; the plug-in's WSD steps
# find the device its model file names and install it: with the fixture
# package staged for its hardware id, its WSD port and a printer on it,
# once; the port is found by the beginning of its PnP-X identifier only. Then our client's wsdp:Device probe finds a wsdd host
# with its UUID and metadata name. A fourth printer points its XAddrs at
# another host, which never hears from the installer.
#
#   netlab.sh bash wsd_lab_test.sh BIN_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
bin=$(cd "$1" && pwd)
. "$top/scripts/driver_setup.sh"
PEL_LAB_FIXTURE=$here/fixtures/wsd.json pel_fake_printer_lab wsd_lab_test wsdlab wsdrunner64 wsdrunner WsdBridge.so \
  wsd_lab_tool pelspool pelpnp pelrender.so

export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "wsd_lab_test: $*" >&2; exit 1; }
id1=urn:uuid:5a0f3c2e-1b7d-4e8a-9c6b-71d0c0ff0071
id2=urn:uuid:5a0f3c2e-1b7d-4e8a-9c6b-72d0c0ff0072

# A host that is no device: wsd4 points its XAddrs at it. It must see no
# request, whatever the searches and installations below do.
cat > "$work/bystander.py" << 'PY'
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("0.0.0.0", 5357))
s.listen(16)
open(sys.argv[1] + ".ready", "w").write("ready\n")
while True:
    c, peer = s.accept()
    with open(sys.argv[1], "a") as log:
        log.write("connection from %s\n" % peer[0])
    c.close()
PY
bash "$top/scripts/netlab.sh" --agent 192.0.2.90/24 -- /usr/bin/python3 "$work/bystander.py" "$work/bystander.log" \
  > /dev/null 2> "$work/bystander.err" &
bystander=$!
pel_wait_file 60 "$bystander" "$work/bystander.log.ready" || fail "the bystander host did not start: $(cat "$work/bystander.err")"
bystander_saw_nothing() {
  [ ! -s "$work/bystander.log" ] || fail "the installer sent requests to a host that is no device: $(cat "$work/bystander.log")"
}

# The search through the program and through the library.
"$bin/wsdrunner64" /nameLab /wait2000 /filenameWSDRUNNERLAB || fail "wsdrunner64's search failed"
"$bin/wsd_lab_tool" bridge "$bin/WsdBridge.so" 2000 Lab "$work/bridge.bin" || fail "WsdBridge.so's search failed"
"$bin/wsd_lab_tool" support "$bin" 2000 Lab > "$work/support.txt" || fail "the support object's search failed"
# The neighbour table's MAC of the fake's interface, as ip tells it.
mac=$(ip neigh show 192.0.2.71 | sed -n 's/.* lladdr \([0-9a-f:]*\).*/\1/p' | tr -d ':' | tr a-f A-F)
[ -n "$mac" ] || fail "ip has no neighbour entry for 192.0.2.71"
/usr/bin/python3 - "$TMPDIR/WSDRUNNERLAB" "$work/bridge.bin" "$work/support.txt" "$mac" "$id1" "$id2" << 'PY'
import sys
program, library, support, mac, id1, id2 = sys.argv[1:]
def records(path):
    data = open(path, "rb").read()
    if len(data) % 2084:
        sys.exit("wsd_lab_test: %s holds %d bytes, no whole records" % (path, len(data)))
    out = []
    for i in range(0, len(data), 2084):
        texts = [data[i + k * 520:i + (k + 1) * 520].decode("utf-16-le").split("\0")[0] for k in range(4)]
        out.append(tuple(texts))
    return sorted(out)
want = sorted([("wsd1", id1, "192.0.2.71", mac), ("wsd2", id2, "192.0.2.72", mac)])
got = records(program)
if got != want:
    sys.exit("wsd_lab_test: wsdrunner64 gave %r, not %r" % (got, want))
if records(library) != got:
    sys.exit("wsd_lab_test: WsdBridge.so gave %r, wsdrunner64 %r" % (records(library), got))
lines = sorted(tuple(l.split("\t")) for l in open(support).read().splitlines())
if lines != want:
    sys.exit("wsd_lab_test: the support object read %r" % lines)
PY
bystander_saw_nothing
# wsd4's XAddrs name another host: it is not installed through them either.
! "$bin/wsdrunner" /uuidurn:uuid:5a0f3c2e-1b7d-4e8a-9c6b-74d0c0ff0074 /wait1000 > /dev/null 2>&1 ||
  fail "wsd4 was installed through another host's address"
bystander_saw_nothing
# Another maker's filter keeps nothing.
"$bin/wsdrunner64" /nameOther /wait1000 /filenameWSDRUNNEROTHER || fail "the filtered search failed"
[ ! -s "$TMPDIR/WSDRUNNEROTHER" ] || fail "the filter Other kept records"

# Installing: the fixture package's model lists wsd1's hardware id.
pel_driver_package "$top" "$bin" "$work"
pel_package_hardware_id "$work" 'WSDPRINT\LabPEL_WIDE_3600' || fail "the hardware id did not reach the INF"
"$bin/pelpnp" add-driver "$work/pkg/package.inf" > /dev/null
port1=WSD-${id1#urn:uuid:}
# The plug-in's own road: the WSD printers its model file names, each
# installed through the program and its printer object waited for.
mkdir -p "$work/host/setup/ComDLL/SubDLL"
ln -s "$bin/wsdrunner64" "$bin/wsdrunner" "$work/host/setup/ComDLL/SubDLL/"
printf '[Setting]\r\nPrinter=W\r\nW=PEL Wide 7905\r\n[PEL Wide 7905]\r\nPDL=PCL\r\nPCL=PEL Wide 7905\r\n%s\r\n' \
  'WSD_PRINTERNAME=wsd1' 'WSD_SEARCH_TIMEOUT=2000' > "$work/models.ini"
"$bin/wsd_lab_tool" plugin "$work/models.ini" "$work/host/setup/pelinstall" > "$work/plugin.txt" ||
  fail "the plug-in's WSD steps failed"
# The record is of the model whose WSD_PRINTERNAME the device matched.
expected=$(printf 'found 1\nrecord wsd1\tPEL Wide 7905\t%s\t192.0.2.71\t0\ninstall 0\nport %s\nobject PEL Wide 7905' "$id1" "$port1")
# (The program's own line about the installation comes in between.)
[ "$(grep -v '^wsdrunner: ' "$work/plugin.txt")" = "$expected" ] || fail "the plug-in's WSD steps: $(cat "$work/plugin.txt")"
out=$("$bin/wsdrunner" "/uuid\"$id1\"" '/wait"2000"') || fail "installing wsd1 failed: $out"
[ "$out" = "wsdrunner: $id1: $port1 has a printer" ] || fail "installing wsd1: $out"
"$bin/pelspool" list printers > "$work/printers.txt"
grep -q $'^PEL Wide 7905\tPEL Wide 7905\t'"$port1"'$' "$work/printers.txt" || fail "printers: $(cat "$work/printers.txt")"
[ "$(wc -l < "$work/printers.txt")" = 1 ] || fail "a second printer was made: $(cat "$work/printers.txt")"
# wsd2's model is in no staged package: its port alone.
out=$("$bin/wsdrunner" "/uuid$id2" /wait2000) || fail "installing wsd2 failed: $out"
case $out in "wsdrunner: $id2: WSD-${id2#urn:uuid:} made; no staged driver package lists \"WSDPRINT\\LabPEL_WIDE_4800\"") ;;
  *) fail "installing wsd2: $out" ;; esac
# A device that does not answer and a refused identifier.
! "$bin/wsdrunner" /uuidurn:uuid:00000000-0000-4000-8000-000000000000 /wait500 2> /dev/null || fail "an absent device was installed"
! "$bin/wsdrunner" '/uuid$(touch x)' /wait500 2> /dev/null || fail "a refused identifier was taken"
[ "$("$bin/wsd_lab_tool" find-port "$id1")" = "$port1" ] || fail "the port of $id1 is not found"
[ "$("$bin/wsd_lab_tool" find-port "${id1:0:20}")" = "$port1" ] || fail "the port is not found by a prefix"
! "$bin/wsd_lab_tool" find-port "${id1#urn:uuid:}" > /dev/null || fail "an identifier found further on matched"
"$bin/pelspool" list ports | grep -q "^$port1" || fail "ports: $("$bin/pelspool" list ports)"

# A real peer: wsdd as a host on the lab's link.
wsdd_uuid=3f0c9d7a-2c44-4e1f-8a5b-0d9e6b5c4a31
mkfifo "$work/wsdd.out"
bash "$top/scripts/netlab.sh" --agent 192.0.2.80/24 -- /usr/bin/python3 "$here/wsdd_run.py" -4 -i eth0 -p \
  -n labhost -U "$wsdd_uuid" > /dev/null 2> "$work/wsdd.log" &
wsdd=$!
found=
want="urn:uuid:$wsdd_uuid"$'\t'"WSD Device labhost"
# A match without the name is a probe answered while the peer's metadata
# server was not yet serving (it starts beside the probe responder): ask again.
wsdd_found() {
  found=$("$bin/wsd_lab_tool" devices 1000 | grep "^urn:uuid:$wsdd_uuid" || true)
  [ "$found" = "$want" ]
}
pel_wait 60 "$wsdd" "wsdd with its metadata name" wsdd_found || true
kill -TERM "$wsdd" 2> /dev/null || true
wait "$wsdd" 2> /dev/null || true
[ "$found" = "$want" ] || fail "wsdd was not found as it is: '$found' $(tail -20 "$work/wsdd.log")"
bystander_saw_nothing
kill -TERM "$bystander" 2> /dev/null || true
wait "$bystander" 2> /dev/null || true
echo "wsd_lab_test: ok"
