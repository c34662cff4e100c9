#!/bin/bash
# A conflicting choice on a test page in a real window under Xvfb, driven by
# xdotool: Down on the page's combo picks "Matched", which the model's rule
# asks about while one copy is set; the question box is found by its
# caption; Escape leaves the combo on "Plain"; Down again and Return take
# it with its consequence, four copies, which the page shows; Return on the
# sheet is OK, and the next pelprint job's PJL header asks for four copies.
# Usage: cnst_page_xvfb.sh TOP BIN_FOLDER PAGE_PROGRAM. Exit 77 (skipped)
# without Xvfb, xdotool or the GTK presenter.
set -u
top=$1 bin=$2 program=$3
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool
[ -e "$bin/pelpresent_gtk.so" ] || { echo "pelpresent_gtk.so is not built: skipped"; exit 77; }
pel_xvfb_work cnst-page

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{
  pel_driver_folder "$top" "$bin" "$work" &&
    # The demo model with the page's question, and the texts of its boxes.
    /usr/bin/python3 - "$work/model.json" "$top/driver/tests/ddd/constraint_page.json" <<'PY' &&
import json, sys
model, extra = sys.argv[1], sys.argv[2]
d = json.load(open(model))
m = json.load(open(extra, encoding="utf-8"))
# Choice records are numbered by their place: the page's follow the model's.
choices = d["records"].setdefault("14", [])
renumber = {}
for r in m["records"]["14"]:
    renumber[r["id"]] = len(choices) + 1
    choices.append(dict(r, id=len(choices) + 1))
for r in m["records"]["4"]:
    r["choices"] = [renumber[c] for c in r["choices"]]
# The page's items replace the demo's records of the same items.
for k, recs in m["records"].items():
    if k != "14":
        ids = {r["id"] for r in recs}
        kept = [r for r in d["records"].get(k, []) if r["id"] not in ids]
        d["records"][k] = kept + recs
json.dump(d, open(model, "w", encoding="utf-8"), ensure_ascii=False)
PY
    /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" &&
    cp "$bin/pelres.res" "$work/driver/" &&
    pel_driver_printer "$bin" "$work" "PEL Page" FILE:
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the printer could not be set up"; }
trace="$work/trace"
: >"$trace"

# Waits for a line of the page's trace; the bound only ends a lost run.
await() {
  pel_xvfb_await "$trace" "$1" || fail "no \"$1\" in the page's trace: $(cat "$trace")"
}
window() { pel_xvfb_window --name "$1" && echo "$wid"; }
# The question box of the pick: found, focused and answered with KEY.
answer() {
  local box
  box=$(window '^Printer Settings$')
  [ -n "$box" ] || fail "no question box: $(cat "$trace" "$work/page.log")"
  xdotool windowfocus --sync "$box" key "$1" || fail "$1 on the box"
}

pel_xvfb_start
PEL_UI=gtk timeout 120 "$program" "PEL Page" "$work/driver" "$trace" >"$work/page.log" 2>&1 &
app=$!
sheet=$(window 'PEL Page')
[ -n "$sheet" ] || fail "no sheet window"
xdotool windowfocus --sync "$sheet" || fail "cannot focus the sheet"
await "combo Plain"
await "copies 1"

# Cancelled: nothing changes and the combo goes back.
: >"$trace"
xdotool key Down || fail "Down"
answer Escape
await "change 2"
await "combo Plain"
grep -q "^copies" "$trace" && fail "the copies changed on Cancel: $(cat "$trace")"

# Taken: the page shows the consequence.
: >"$trace"
xdotool windowfocus --sync "$sheet" key Down || fail "Down again"
answer Return
await "change 1"
await "combo Matched"
await "copies 4"

: >"$trace"
xdotool windowfocus --sync "$sheet" key Return || fail "Return on the sheet"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "the sheet ended with $status: $(cat "$trace" "$work/page.log")"

"$bin/pelprint" --printer "PEL Page" --output "$work/job.prn" "$top/examples/demo.pgs" >"$work/print.log" 2>&1 ||
  fail "the next job: $(cat "$work/print.log")"
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$work/job.prn" >"$work/job.json" ||
  fail "the job fails pjl_check.py"
grep -qF '"@PJL DEFAULT COPIES = 4\n"' "$work/job.json" ||
  fail "the job does not ask for four copies: $(cat "$work/job.json")"
echo "PASS"
