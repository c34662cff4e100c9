#!/bin/bash
# pelprops on the real driver in a real window under Xvfb, tried as a new
# user would: on the paper page (template 520 at 96 dpi) the output mode
# "Secure" (item 334 = 1) picked in combo 1699 opens the security dialog
# by itself; the user's name, the four-character code, the held job's user
# name, number, hold key and job name typed there (the code and the key show '*'
# as the headless pictures pelui_secure-1550.png and pelui_secure-1558.png
# have them); OK clicked and Return for the sheet's OK. The next pelprint
# job's header (read by the PJL checker) has the held-job lines with those
# values, the hold key not in clear.
# Usage: pelprops_secure_xvfb.sh TOP BIN_FOLDER DATA_FOLDER. Exit 77
# (skipped) without Xvfb, xdotool, ImageMagick or the GTK presenter.
set -u
top=$1 bin=$2 data=$3
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import compare socat ss
[ -e "$bin/pelpresent_gtk.so" ] || { echo "pelpresent_gtk.so is not built: skipped"; exit 77; }
pel_xvfb_work pelprops-secure
# A held job is refused on a file port: the printer is socat on a free
# loopback port, which keeps what it is sent.
listener=""
trap '[ -n "$listener" ] && kill "$listener" 2>/dev/null; pel_xvfb_cleanup' EXIT

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{
  pel_driver_folder "$top" "$bin" "$work" &&
    # The machine's keys: a secret such as the hold key is stored only with them.
    "$bin/pelplat" keys init &&
    # The demo model with the output modes, the held job's job name from
    # item 347 (item 335 = 0), the dialog's texts, and the longer hold key
    # (feature 0x200000: box 1558 edits item 483).
    /usr/bin/python3 - "$work/model.json" <<'PY' &&
import json, sys
d = json.load(open(sys.argv[1]))
choices, items = d["records"]["14"], d["records"]["4"]
def choice(name, kind, value):
    choices.append({"id": len(choices) + 1, "name": name, "linkedKind": 0, "linkedId": 0, "rule": 0,
                    "a": [], "b": [], "value": {"type": kind, "value": value}, "link": 0})
    return len(choices)
def item(i, attr, default, ids):
    items.append({"id": i, "name": "Item %d" % i, "attr": attr, "default": default, "rule": 0, "choices": ids,
                  "a": [], "b": [], "link": 0})
item(334, 0, 1, [choice("Normal", 8, "00"), choice("Secure", 8, "01")])
item(335, 0, 1, [choice("Name below", 8, "00"), choice("Document name", 8, "01")])
for i, most in ((4617, "1800"), (4618, "0400"), (435, "0700"), (461, "1800"), (476, "0c00"), (483, "2800"),
                (347, "1800")):
    item(i, 6, 3, [choice("Least", 3, "0100"), choice("Most", 3, most), choice("Text", 6, "")])
d["tables"]["26"] = [0x200000]
json.dump(d, open(sys.argv[1], "w"))
PY
    /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" &&
    port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])') &&
    "$bin/pelspool" add-port SECURE_PORT "127.0.0.1:$port" --timeout 20 &&
    pel_driver_printer "$bin" "$work" "PEL Secure" SECURE_PORT
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the printer could not be set up"; }

pel_xvfb_start
PEL_UI=gtk timeout 60 "$bin/pelprops" "PEL Secure" >"$work/props.log" 2>&1 &
app=$!
pel_xvfb_window --name "PEL Secure"
[ -n "$wid" ] || fail "no sheet window: $(cat "$work/props.log")"
xdotool windowfocus --sync "$wid" || fail "cannot focus the sheet"
# The output modes opened by a click, "Secure" by keys.
xdotool mousemove --window "$wid" 377 213 click 1 || fail "the output mode"
pel_xvfb_taken "the output mode"
xdotool key Down Return || fail "the output mode"
pel_xvfb_taken "the output mode"
did=$(pel_xvfb_window --name "Secure Print" && echo "$wid")
[ -n "$did" ] || fail "the security dialog did not open: $(cat "$work/props.log")"
xdotool windowfocus --sync "$did" || fail "cannot focus the dialog"
# Box 1549 by a click, then each box in turn by Tab: 1550, 1557, 1791,
# 1558, combo 1553 and 1552; the hold key last (a secret once taken is
# shown again empty when another box changes), then Tab to the combo.
xdotool mousemove --window "$did" 100 71 click 1 || fail "the user's name"
pel_xvfb_taken "the user's name"
xdotool type "alice" || fail "the user's name"
pel_xvfb_taken "the user's name"
xdotool key Tab || fail "the code"
pel_xvfb_taken "the code"
xdotool type "k4Q9" || fail "the code"
pel_xvfb_taken "the code"
xdotool key Tab || fail "the number"
pel_xvfb_taken "the number"
xdotool type "1234" || fail "the number"
pel_xvfb_taken "the number"
xdotool key Tab || fail "the held job's user"
pel_xvfb_taken "the held job's user"
xdotool type "bob-7" || fail "the held job's user"
pel_xvfb_taken "the held job's user"
xdotool key Tab Tab Tab || fail "the job name"
pel_xvfb_taken "the job name"
xdotool type "plans" || fail "the job name"
pel_xvfb_taken "the job name"
xdotool key shift+Tab shift+Tab || fail "the hold key"
pel_xvfb_taken "the hold key"
xdotool type "2468" || fail "the hold key"
pel_xvfb_taken "the hold key"
xdotool key Tab || fail "to the combo"
pel_xvfb_taken "to the combo"
# box_shown ID:GEOMETRY: the dialog's box there is its headless picture.
box_shown() {
  import -window "$did" -crop "${1#*:}" "png24:$work/box.png" || fail "import"
  differ=$(compare -metric AE "$data/pelui_secure-${1%%:*}.png" "$work/box.png" null: 2>&1)
}
# The two code boxes where the headless pictures have them. GTK draws on
# its own frame clock, so the screen is looked at again until it matches.
for box in 1550:205x21+12+110 1558:205x21+224+61; do
  differ=""
  pel_wait 60 "$app" "box ${box%%:*} as headless" box_shown "$box" || fail "box ${box%%:*} differs from pelui_secure-${box%%:*}.png in $differ pixels"
done
xdotool mousemove --window "$did" 292 252 click 1 || fail "the dialog's OK"
pel_xvfb_taken "the dialog's OK"
xdotool windowfocus --sync "$wid" key Return || fail "the sheet's OK"
pel_xvfb_taken "the sheet's OK"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "pelprops ended with $status: $(cat "$work/props.log")"

socat -u "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "OPEN:$work/job.prn,creat,trunc" &
listener=$!
pel_wait_port 60 "$listener" "$port" || fail "socat does not listen"
"$bin/pelprint" --printer "PEL Secure" "$top/examples/demo.pgs" >"$work/print.log" 2>&1 ||
  fail "the next job: $(cat "$work/print.log")"
wait "$listener"
listener=""
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$work/job.prn" >"$work/job.json" ||
  fail "the job fails pjl_check.py"
for line in '@PJL SET HOLD = STORE' '@PJL SET HOLDTYPE = PRIVATE' '@PJL SET USERNAME = \"bob-7\"' \
  '@PJL SET JOBNAME = \"plans\"'; do
  grep -qF "\"$line\\n\"" "$work/job.json" || fail "no line $line: $(cat "$work/job.json")"
done
grep -q '"@PJL SET HOLDENCRYPTKEY = \\"[^\\]' "$work/job.json" || fail "no hold key: $(cat "$work/job.json")"
grep -qF '2468' "$work/job.json" && fail "the hold key is in clear: $(cat "$work/job.json")"
echo "PASS"
