# shellcheck shell=bash
# Sourced by the scripts that print through the real driver: the driver
# folder and the spooler printer they set up the same way.

# pel_driver_folder TOP BIN WORK: WORK/driver holds the fixture model's data
# file, here taking a PJL job header (printer-data item 4616 on), the
# rendering module with its string table, the settings access library and
# the TIFF libraries it loads.
pel_driver_folder() {
  local top=$1 bin=$2 work=$3 lib
  mkdir -p "$work/driver"
  /usr/bin/python3 "$top/scripts/demo_model.py" "$top/driver/tests/ddd/model7905.json" "$work/model.json"
  /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" > /dev/null
  for lib in pelrender peldma64 peltifffile peltiffedit pelmultitiff pelmono; do
    cp "$bin/$lib.so" "$work/driver/"
  done
  cp "$bin/pelrender.res" "$work/driver/"
  : > "$work/driver/pelrender.dll"
  : > "$work/driver/pelui.dll"
}

# pel_driver_printer BIN WORK PRINTER PORT: the driver of WORK/driver added
# and PRINTER on PORT, stored with the job's device mode as the user
# interface would leave it.
pel_driver_printer() {
  local bin=$1 work=$2 printer=$3 port=$4
  "$bin/pelspool" add-driver "PEL Wide 7905" "$work/driver" --driver pelrender.dll --data PW7905.DDD --config pelui.dll
  "$bin/pelspool" add-printer "$printer" --driver "PEL Wide 7905" --port "$port"
  "$bin/peldevmode" "$printer" "$work/devmode.bin"
  "$bin/pelspool" add-printer "$printer" --driver "PEL Wide 7905" --port "$port" --devmode "$work/devmode.bin"
}
