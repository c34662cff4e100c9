#!/bin/bash
# pelprint on the real driver in a real window under Xvfb, tried as a user
# would: the printer asks for the user details at print time (printer-data
# items 4644 and 4656 on), so the document start shows the user-details
# dialog (template 5410, "Enter User Details"); the user ID, the password
# and the account typed there and Return send the job, whose header (read
# by the PJL checker) carries the user ID and the account, the password not
# in clear. A second job opens the dialog's help topic in the driver's help
# folder (Alt+H, through the launcher the help viewer starts), then is
# answered Escape: a warning box, the document does not start and nothing
# is spooled.
# Usage: pelprint_details_xvfb.sh TOP BIN_FOLDER. Exit 77 (skipped) without
# Xvfb, xdotool, socat or the GTK presenter.
set -u
top=$1 bin=$2
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool socat ss
[ -e "$bin/pelpresent_gtk.so" ] || { echo "pelpresent_gtk.so is not built: skipped"; exit 77; }
pel_xvfb_work pelprint-details
# The printer is socat on a free loopback port, which keeps what it is sent
# (a file port would have the job say so in a box of its own).
listener=""
trap '[ -n "$listener" ] && kill "$listener" 2>/dev/null; pel_xvfb_cleanup' EXIT

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin" PEL_LAUNCHER="$work/launcher"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/out"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{
  pel_driver_folder "$top" "$bin" "$work" &&
    # The machine's keys: the password is stored only with them.
    "$bin/pelplat" keys init &&
    # The fixture model asking for the details at print time, with their
    # length records (user ID and account 1 to 32, password 1 to 12).
    /usr/bin/python3 - "$work/model.json" <<'PY' &&
import json, sys
d = json.load(open(sys.argv[1]))
choices, items = d["records"]["14"], d["records"]["4"]
def choice(name, kind, value):
    choices.append({"id": len(choices) + 1, "name": name, "linkedKind": 0, "linkedId": 0, "rule": 0,
                    "a": [], "b": [], "value": {"type": kind, "value": value}, "link": 0})
    return len(choices)
def item(i, name, attr, default, ids):
    items[:] = [x for x in items if x["id"] != i]
    items.append({"id": i, "name": name, "attr": attr, "default": default, "rule": 0, "choices": ids,
                  "a": [], "b": [], "link": 0})
item(4644, "User details", 0, 2, [choice("Off", 1, 0), choice("On", 1, 1)])
item(4656, "Ask at print time", 0, 2, [choice("No", 8, "00"), choice("Yes", 8, "01")])
for i, name, most in ((4664, "User ID", "2000"), (4665, "Password", "0c00"), (4666, "Account", "2000")):
    item(i, name, 6, 3, [choice("Least", 3, "0100"), choice("Most", 3, most), choice("Text", 6, "")])
json.dump(d, open(sys.argv[1], "w"))
PY
    /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" &&
    port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])') &&
    "$bin/pelspool" add-port DETAILS_PORT "127.0.0.1:$port" --timeout 20 &&
    # The driver's help (a folder of pages, put in place of the file the
    # spooler installs), and a launcher that notes the page it is given.
    : >"$work/driver/help" &&
    "$bin/pelspool" add-driver "PEL Wide 7905" "$work/driver" --driver pelrender.dll --data PW7905.DDD \
      --config pelui.dll --help help &&
    help=$(find "$PEL_ROOT" -type f -name help | head -n1) && [ -n "$help" ] && rm "$help" &&
    mkdir -p "$help/html" && echo '<p>details</p>' >"$help/html/IDH_D_ENTERUSERDETAILS.htm" &&
    printf '#!/bin/sh\necho "$1" >>"%s/help.log"\n' "$work" >"$work/launcher" && chmod +x "$work/launcher" &&
    pel_printer "$bin" "$work" "PEL Details" DETAILS_PORT
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the printer could not be set up"; }
printf 'paper 210 297\nstartdoc "details"\nstartpage\nrectangle 20 20 100 60\nendpage\nenddoc\n' >"$work/page.pgs"

pel_xvfb_start
window() { pel_xvfb_window --name "$1" && echo "$wid"; }
# listen FILE: the printer takes one job into FILE.
listen() {
  socat -u "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "OPEN:$1,creat,trunc" &
  listener=$!
  pel_wait_port 60 "$listener" "$port" || fail "socat does not listen"
}

listen "$work/out/job.prn"
PEL_UI=gtk timeout 60 "$bin/pelprint" --printer "PEL Details" "$work/page.pgs" >"$work/print.log" 2>&1 &
app=$!
did=$(window '^Enter User Details$')
[ -n "$did" ] || fail "the user-details dialog did not open: $(cat "$work/print.log")"
xdotool windowfocus --sync "$did" || fail "cannot focus the dialog"
# The user ID box has the focus; Tab to the password and the account.
xdotool type --delay 30 "alice" || fail "the user ID"
pel_xvfb_taken "the user ID"
xdotool key Tab || fail "the password"
pel_xvfb_taken "the password"
xdotool type --delay 30 "pw-4821" || fail "the password"
pel_xvfb_taken "the password"
xdotool key Tab || fail "the account"
pel_xvfb_taken "the account"
xdotool type --delay 30 "dept-7" || fail "the account"
pel_xvfb_taken "the account"
xdotool key Return || fail "Return"
pel_xvfb_taken "Return"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "pelprint ended with $status: $(cat "$work/print.log")"
wait "$listener"
listener=""
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$work/out/job.prn" >"$work/job.json" ||
  fail "the job fails pjl_check.py"
for line in '@PJL SET JOBATTR = \"@JOAU=alice\"' '@PJL SET JOBATTR = \"@DAID=dept-7\"'; do
  grep -qF "\"$line\\n\"" "$work/job.json" || fail "no line $line: $(cat "$work/job.json")"
done
grep -q '"@PJL SET JOBATTR = \\"@JOEP=[^\\]' "$work/job.json" || fail "no password line: $(cat "$work/job.json")"
grep -qF 'pw-4821' "$work/job.prn" && fail "the password is in clear in the job"

# The second job: Help, then Escape in the dialog and Return on message 4734.
jobs_before=$("$bin/pelspool" list jobs | wc -l)
listen "$work/out/none.prn"
PEL_UI=gtk timeout 60 "$bin/pelprint" --printer "PEL Details" "$work/page.pgs" >"$work/print2.log" 2>&1 &
app=$!
did=$(window '^Enter User Details$')
[ -n "$did" ] || fail "the dialog did not open for the second job: $(cat "$work/print2.log")"
xdotool windowfocus --sync "$did" key alt+h || fail "Alt+H"
pel_xvfb_taken "Alt+H"
pel_wait_file 60 "$app" "$work/help.log"
[ "$(cat "$work/help.log" 2>/dev/null)" = "$help/html/IDH_D_ENTERUSERDETAILS.htm" ] ||
  fail "the help topic did not open: $(cat "$work/help.log" 2>/dev/null)"
xdotool windowfocus --sync "$did" key Escape || fail "Escape"
pel_xvfb_taken "Escape"
box=$(window '^Printer Settings$')
[ -n "$box" ] || fail "no message box after Escape"
xdotool windowfocus --sync "$box" || fail "cannot focus the message box"
xdotool key Return || fail "Return on the message box"
pel_xvfb_taken "Return on the message box"
wait "$app"
status=$?
app=""
[ "$status" -ne 0 ] || fail "the second job printed although the details were not given"
grep -q "not printed" "$work/print2.log" || fail "pelprint does not say the document was not printed: $(cat "$work/print2.log")"
kill "$listener" 2>/dev/null
wait "$listener" 2>/dev/null
listener=""
[ ! -s "$work/out/none.prn" ] || fail "the cancelled job reached the printer"
[ "$("$bin/pelspool" list jobs | wc -l)" -eq "$jobs_before" ] || fail "the cancelled job was spooled"
echo "PASS"
