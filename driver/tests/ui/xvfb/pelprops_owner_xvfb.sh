#!/bin/bash
# pelprops --properties on the real driver in a real window under Xvfb, run
# by the spool root's owner: on the user page (template 501 at 96 dpi) the
# name source combo (1062) opened and its second row, "Name below", taken,
# Tab to the name box (1343) and a name typed there, Return for OK. The next pelprint
# job's header (read by the PJL checker) names that owner.
# Usage: pelprops_owner_xvfb.sh TOP BIN_FOLDER. Exit 77 (skipped) without
# Xvfb, xdotool or the GTK presenter.
set -u
top=$1 bin=$2
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool
[ -e "$bin/pelpresent_gtk.so" ] || { echo "pelpresent_gtk.so is not built: skipped"; exit 77; }
pel_xvfb_work pelprops-owner

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{
  pel_driver_folder "$top" "$bin" "$work" &&
    # The demo model with the four name sources, the logged-on user first,
    # and the items of the two names.
    /usr/bin/python3 - "$work/model.json" <<'PY' &&
import json, sys
d = json.load(open(sys.argv[1]))
choices = d["records"]["14"]
first = len(choices) + 1
for name, value in (("Logon name", "0000"), ("Name below", "0100"), ("Second name", "0500"), ("No name", "0200")):
    choices.append({"id": len(choices) + 1, "name": name, "linkedKind": 0, "linkedId": 0, "rule": 0,
                    "a": [], "b": [], "value": {"type": 3, "value": value}, "link": 0})
d["records"]["4"].append({"id": 4615, "name": "Owner", "attr": 0, "default": 1, "rule": 0,
                          "choices": list(range(first, first + 4)), "a": [], "b": [], "link": 0})
# The two names the sources pick: texts of 1 to 31 bytes, empty at first.
for item, name in ((4609, "Owner name"), (4638, "Second owner name")):
    first = len(choices) + 1
    for kind, value in ((3, "0100"), (3, "1f00"), (6, "")):
        choices.append({"id": len(choices) + 1, "name": name, "linkedKind": 0, "linkedId": 0, "rule": 0,
                        "a": [], "b": [], "value": {"type": kind, "value": value}, "link": 0})
    d["records"]["4"].append({"id": item, "name": name, "attr": 6, "default": 3, "rule": 0,
                              "choices": [first, first + 1, first + 2], "a": [], "b": [], "link": 0})
json.dump(d, open(sys.argv[1], "w"))
PY
    /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" &&
    pel_driver_printer "$bin" "$work" "PEL Owner" FILE:
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the printer could not be set up"; }

pel_xvfb_start
PEL_UI=gtk timeout 60 "$bin/pelprops" --properties "PEL Owner" >"$work/props.log" 2>&1 &
app=$!
pel_xvfb_window --name "PEL Owner"
[ -n "$wid" ] || fail "no sheet window: $(cat "$work/props.log")"
xdotool windowfocus --sync "$wid" || fail "cannot focus the sheet"
# The list opened by a click; the rest by keys, which the sheet's window
# takes in order (a click below the combo could still meet its closing list).
xdotool mousemove --window "$wid" 165 131 click 1 || fail "the name source"
pel_xvfb_taken "the name source"
xdotool key Down Return || fail "the name source"
pel_xvfb_taken "the name source"
# Tab to the box, now writable, emptied and given the name.
xdotool key Tab End BackSpace BackSpace BackSpace BackSpace || fail "the box"
pel_xvfb_taken "the box"
xdotool type "tester-7" || fail "typing the name"
pel_xvfb_taken "typing the name"
xdotool windowfocus --sync "$wid" key Return || fail "Return"
pel_xvfb_taken "Return"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "pelprops ended with $status: $(cat "$work/props.log")"

"$bin/pelprint" --printer "PEL Owner" --output "$work/job.prn" "$top/examples/demo.pgs" >"$work/print.log" 2>&1 ||
  fail "the next job: $(cat "$work/print.log")"
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$work/job.prn" >"$work/job.json" ||
  fail "the job fails pjl_check.py"
grep -qF '"@PJL DEFAULT OWNER = \"tester-7\"\n"' "$work/job.json" || fail "not the typed owner: $(cat "$work/job.json")"
echo "PASS"
