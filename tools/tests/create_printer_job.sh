#!/usr/bin/env bash
# A printer made by the installation engine's CreatePrinter (pellu
# create-printer) on a raw TCP port prints examples/demo.pgs to socat on a
# free loopback port; the job passes the PJL checker, and the first printer
# became the user's default.
#   bash tools/tests/create_printer_job.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: create_printer_job.sh BUILD_FOLDER}" && pwd)
bin=$build/bin
. "$here/scripts/driver_setup.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-lu-job-XXXXXX")
listener=
cleanup() {
  [ -n "$listener" ] && kill "$listener" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"

# The driver as the spooler knows it, and a medium whose INF offers its model.
pel_driver_folder "$here" "$bin" "$work"
"$bin/pelspool" add-driver "PEL Wide 7905" "$work/driver" --driver pelrender.dll --data PW7905.DDD --config pelui.dll
python3 "$here/tools/tests/media/make_media.py" "$work/disk" --models 1 > /dev/null
# The model's colour profile, where its installation puts it.
mkdir -p "$PEL_ROOT/spool/drivers/color"
cp "$work/disk/PW7905.icm" "$PEL_ROOT/spool/drivers/color/"

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
received=$work/received.prn
socat -u "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "OPEN:$received,creat,trunc" &
listener=$!
pel_wait_port 60 "$listener" "$port" || { echo "create_printer_job: socat does not listen" >&2; exit 1; }
"$bin/pelspool" add-port LU_PORT "127.0.0.1:$port" --timeout 20
"$bin/pellu" create-printer "PEL Demo" LU_PORT "made by the engine" "$work/disk" "PEL Wide 7905"
device=$("$bin/pelplat" reg get 'HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows' device)
case "$device" in
  *"PEL Demo,winspool,LU_PORT"*) ;;
  *) echo "create_printer_job: the first printer is not the default ($device)" >&2; exit 1 ;;
esac
# The job's settings as the user interface leaves them in the printer's
# default device mode.
"$bin/peldevmode" "PEL Demo" "$work/devmode.bin"
"$bin/pelspool" add-printer "PEL Demo" --driver "PEL Wide 7905" --port LU_PORT --devmode "$work/devmode.bin"
"$bin/pelprint" --printer "PEL Demo" "$here/examples/demo.pgs"
wait "$listener" || true
listener=
grep -aq "@PJL ENTER LANGUAGE" "$received" || { echo "create_printer_job: no PJL job came" >&2; exit 1; }
/usr/bin/python3 "$here/driver/tests/pjl/pjl_check.py" "$received" > "$work/check.json"
echo "create_printer_job: $(stat -c %s "$received") bytes, PJL framing ok"
