#!/bin/bash
# pelprops on the real driver in a real window under Xvfb, tried as a new
# user would: on the paper page (template 520 at 96 dpi) paper A3 picked
# in combo 1006 and, by keys, output size A4 in combo 1008; the zoom box 1010 then
# shows 70.7 as the headless picture pelui_zoom-707.png has it (ImageMagick's
# import and compare look at the screen) and the layout picture is the
# headless pelui_zoom-layout.png; Return for OK. The device mode
# kept as the user's own has the zoom 707 and output size A4, and the next
# pelprint job's header (read by the PJL checker) has the output size and
# scaling lines: OUTPUTMODE = JIS_A4 and SCALE = OFF (the zoom itself goes
# with the pages, not in the header).
# Usage: pelprops_zoom_xvfb.sh TOP BIN_FOLDER DATA_FOLDER. Exit 77 (skipped)
# without Xvfb, xdotool, ImageMagick or the GTK presenter.
set -u
top=$1 bin=$2 data=$3
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import compare
[ -e "$bin/pelpresent_gtk.so" ] || { echo "pelpresent_gtk.so is not built: skipped"; exit 77; }
pel_xvfb_work pelprops-zoom

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{
  pel_driver_folder "$top" "$bin" "$work" &&
    # The demo model with A3 (the fourth paper), the output sizes "Same
    # size" and A4, and the zoom a number from 25.0 to 200.0 %.
    /usr/bin/python3 - "$work/model.json" <<'PY' &&
import json, sys
d = json.load(open(sys.argv[1]))
r = d["records"]
choices, items, pairs = r["14"], r["4"], r["17"]
def choice(name, kind, value, linked=0):
    choices.append({"id": len(choices) + 1, "name": name, "linkedKind": 10 if linked else 0, "linkedId": linked,
                    "rule": 0, "a": [], "b": [], "value": {"type": kind, "value": value}, "link": 0})
    return len(choices)
pairs.append({"id": len(pairs) + 1, "pair1": [2970, 4200], "pair2": [2970, 4200]})
r["10"].append({"id": 5, "name": "A3", "attr": 0, "A": len(pairs), "C": len(pairs), "B": 2, "paperId": 8,
                "attr2": 0, "attr3": 0, "D": 0})
item = {i["id"]: i for i in items}
item[8]["choices"].append(choice("A3", 2, "0800", 5))
items.append({"id": 262, "name": "Output size", "attr": 0, "default": 1, "rule": 0,
              "choices": [choice("Same size", 2, "3101"), choice("A4", 2, "0900", 1)], "a": [], "b": [], "link": 0})
for i in (263, 480):
    item[i].update({"attr": 4, "choices": [choice("least", 3, "fa00"), choice("most", 3, "d007")]})
json.dump(d, open(sys.argv[1], "w"))
PY
    /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" &&
    pel_driver_printer "$bin" "$work" "PEL Zoom" FILE:
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the printer could not be set up"; }

pel_xvfb_start
PEL_UI=gtk timeout 60 "$bin/pelprops" "PEL Zoom" >"$work/props.log" 2>&1 &
app=$!
pel_xvfb_window --name "PEL Zoom"
[ -n "$wid" ] || fail "no sheet window: $(cat "$work/props.log")"
xdotool windowfocus --sync "$wid" || fail "cannot focus the sheet"
# The paper list opened by a click; the rest by keys, which the sheet's
# window takes in order (a click on the combo below could still meet the
# paper list closing over it).
xdotool mousemove --window "$wid" 160 213 click 1 || fail "A3"
pel_xvfb_taken "A3"
xdotool key Down Down Down Return || fail "A3"
pel_xvfb_taken "A3"
# Tab to the output sizes, F4 opens them; the printer's own output size is
# no choice of this model, so the list starts unselected.
xdotool key Tab F4 Down Down Return || fail "output size A4"
pel_xvfb_taken "output size A4"
# The zoom box where the headless picture has it. GTK draws on its own frame
# clock, so the screen is looked at again until it matches; the bound only
# ends a run that went wrong.
differ=""
pel_wait 60 "$app" "the zoom box as headless" pel_xvfb_same 124x21+104+89 "$data/pelui_zoom-707.png" || fail "the zoom box differs from pelui_zoom-707.png in $differ pixels"
# The layout picture, which follows the paper and not the output size, as
# the headless pelui_zoom-layout.png has it on A3 before and after A4.
pel_wait 60 "$app" "the layout picture as headless" pel_xvfb_same 147x180+449+159 "$data/pelui_zoom-layout.png" || fail "the layout picture differs from pelui_zoom-layout.png in $differ pixels"
xdotool windowfocus --sync "$wid" key Return || fail "Return"
pel_xvfb_taken "Return"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "pelprops ended with $status: $(cat "$work/props.log")"

"$bin/pelprint" --printer "PEL Zoom" --output "$work/job.prn" "$top/examples/demo.pgs" >"$work/print.log" 2>&1 ||
  fail "the next job: $(cat "$work/print.log")"
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$work/job.prn" >"$work/job.json" ||
  fail "the job fails pjl_check.py"
grep -qF '"@PJL DEFAULT OUTPUTMODE = JIS_A4\n"' "$work/job.json" || fail "no output size A4: $(cat "$work/job.json")"
grep -qF '"@PJL DEFAULT SCALE = OFF\n"' "$work/job.json" || fail "no scale line: $(cat "$work/job.json")"
# The kept device mode: output size A4 (item 262, bytes 296 and 297) and
# the zoom 707 (item 263, bytes 298 and 299).
"$bin/pelplat" reg get 'HKCU\Printers\DevModePerUser' "PEL Zoom" >"$work/devmode.txt" ||
  fail "no device mode of the user"
[ "$(tr -d '\n' <"$work/devmode.txt" | cut -d, -f297-300)" = "09,00,c3,02" ] ||
  fail "the kept device mode has not A4 and 707: $(tr -d '\n' <"$work/devmode.txt" | cut -d, -f297-300)"
echo "PASS"
