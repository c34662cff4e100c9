#!/bin/bash
# pelprops on the real driver in a real window under Xvfb, tried as a new
# user would: the demo printer with landscape, A3 and a collation item; on
# the paper page landscape picked in the orientation combo, A3 in the paper
# combo (1006) and 3 typed over the copies, Ctrl+Tab to the tray page, a
# click on its Collate box, Return for OK. The device mode kept as the
# user's own is landscape A3 (this model's PJL header names neither), and
# the next pelprint job's header (read by the PJL checker) asks for 3
# collated copies.
# Usage: pelprops_user_xvfb.sh TOP BIN_FOLDER. Exit 77 (skipped) without
# Xvfb, xdotool or the GTK presenter.
set -u
top=$1 bin=$2
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool
[ -e "$bin/pelpresent_gtk.so" ] || { echo "pelpresent_gtk.so is not built: skipped"; exit 77; }
pel_xvfb_work pelprops-user

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{
  pel_driver_folder "$top" "$bin" "$work" &&
    # The demo model with a collation item (collated first, as the box's
    # ticked state) and landscape beside portrait.
    /usr/bin/python3 - "$work/model.json" <<'PY' &&
import json, sys
d = json.load(open(sys.argv[1]))
choices = d["records"]["14"]
for name, value in (("Collated", "0100"), ("Uncollated", "0000")):
    choices.append({"id": len(choices) + 1, "name": name, "linkedKind": 0, "linkedId": 0, "rule": 0,
                    "a": [], "b": [], "value": {"type": 2, "value": value}, "link": 0})
d["records"]["4"].append({"id": 18, "name": "Collate", "attr": 0, "default": 2, "rule": 0,
                          "choices": [len(choices) - 1, len(choices)], "a": [], "b": [], "link": 0})
choices.append({"id": len(choices) + 1, "name": "Landscape", "linkedKind": 0, "linkedId": 0, "rule": 0,
                "a": [], "b": [], "value": {"type": 2, "value": "0200"}, "link": 0})
for item in d["records"]["4"]:
    if item["id"] == 7:
        item["choices"].append(len(choices))
# A3, the fourth paper.
pairs = d["records"]["17"]
pairs.append({"id": len(pairs) + 1, "pair1": [2970, 4200], "pair2": [2970, 4200]})
d["records"]["10"].append({"id": 5, "name": "A3", "attr": 0, "A": len(pairs), "C": len(pairs), "B": 2,
                           "paperId": 8, "attr2": 0, "attr3": 0, "D": 0})
choices.append({"id": len(choices) + 1, "name": "A3", "linkedKind": 10, "linkedId": 5, "rule": 0,
                "a": [], "b": [], "value": {"type": 2, "value": "0800"}, "link": 0})
for item in d["records"]["4"]:
    if item["id"] == 8:
        item["choices"].append(len(choices))
json.dump(d, open(sys.argv[1], "w"))
PY
    /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" &&
    cp "$bin/pelres.res" "$work/driver/" &&
    pel_driver_printer "$bin" "$work" "PEL Collate" FILE:
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the printer could not be set up"; }

pel_xvfb_start
PEL_UI=gtk timeout 60 "$bin/pelprops" "PEL Collate" >"$work/props.log" 2>&1 &
app=$!
pel_xvfb_window --name "PEL Collate"
[ -n "$wid" ] || fail "no sheet window: $(cat "$work/props.log")"
xdotool windowfocus --sync "$wid" || fail "cannot focus the sheet"
# Landscape: the orientation combo opened and its second row taken.
xdotool mousemove --window "$wid" 376 100 click 1 || fail "the click on the orientation"
pel_xvfb_taken "the click on the orientation"
xdotool key Down Return || fail "Down and Return"
pel_xvfb_taken "Down and Return"
# A3: three rows down from A4 in the paper combo.
xdotool mousemove --window "$wid" 160 213 click 1 || fail "A3"
pel_xvfb_taken "A3"
xdotool key Down Down Down Return || fail "A3"
pel_xvfb_taken "A3"
# Three copies typed over the one shown.
xdotool mousemove --window "$wid" 150 189 click 1 || fail "the copies cleared"
pel_xvfb_taken "the copies cleared"
xdotool key End BackSpace BackSpace BackSpace || fail "the copies cleared"
pel_xvfb_taken "the copies cleared"
xdotool type 3 || fail "typing 3"
pel_xvfb_taken "typing 3"
xdotool key ctrl+Tab || fail "ctrl+Tab"
pel_xvfb_taken "ctrl+Tab"
# The Collate box of the tray page (template 521 at 96 dpi). The server
# delivers the clicks and keys in order: each acts on what the one before
# opened or chose.
xdotool mousemove --window "$wid" 30 200 click 1 || fail "the click on Collate"
pel_xvfb_taken "the click on Collate"
xdotool windowfocus --sync "$wid" key Return || fail "Return"
pel_xvfb_taken "Return"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "pelprops ended with $status: $(cat "$work/props.log")"

"$bin/pelprint" --printer "PEL Collate" --output "$work/job.prn" "$top/examples/demo.pgs" >"$work/print.log" 2>&1 ||
  fail "the next job: $(cat "$work/print.log")"
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$work/job.prn" >"$work/job.json" ||
  fail "the job fails pjl_check.py"
grep -qF '"@PJL DEFAULT COPIES = 3\n"' "$work/job.json" || fail "no copies: $(cat "$work/job.json")"
grep -qF '"@PJL DEFAULT COLLATIONENABLE = ON\n"' "$work/job.json" ||
  fail "the job does not ask for collated copies: $(cat "$work/job.json")"
# The kept device mode: dmOrientation (bytes 76 and 77) landscape, dmPaperSize A3.
"$bin/pelplat" reg get 'HKCU\Printers\DevModePerUser' "PEL Collate" >"$work/devmode.txt" ||
  fail "no device mode of the user"
[ "$(tr -d '\n' <"$work/devmode.txt" | cut -d, -f77-80)" = "02,00,08,00" ] ||
  fail "the kept device mode is not landscape A3: $(cut -c1-320 "$work/devmode.txt")"
echo "PASS"
