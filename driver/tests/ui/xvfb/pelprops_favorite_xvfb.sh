#!/bin/bash
# pelprops on the real driver in a real window under Xvfb, tried as a new
# user would with the favourites: 3 copies typed on the paper page, a click
# on "Add to Favourites...", a name and a comment typed, OK; a click on
# "Edit Favourites...", the list's first line taken (Home), "Export..."
# (Alt+E) through GTK's save chooser with a path typed into it, OK and OK.
# Then: the store lists the new favourite first under its name and
# comment, the exported file has its 5584 bytes with the stored settings,
# the name and the comment, and the next job asks for the 3 copies. The
# sheet has no control that puts a stored favourite's settings back into
# the job, so the run ends there.
# Usage: pelprops_favorite_xvfb.sh TOP BIN_FOLDER. Exit 77 (skipped) without
# Xvfb, xdotool or the GTK presenter.
set -u
top=$1 bin=$2
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool convert compare
[ -e "$bin/pelpresent_gtk.so" ] || { echo "pelpresent_gtk.so is not built: skipped"; exit 77; }
pel_xvfb_work pelprops-favorite

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin" HOME="$work/home"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR" "$HOME" "$work/out"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{
  pel_driver_folder "$top" "$bin" "$work" &&
    # The fixture's third preset is named "Review", a line break and "line
    # one"; one more preset, before the last (which is not offered), has
    # that name without the break.
    /usr/bin/python3 - "$work/model.json" <<'PY' &&
import json, sys
d = json.load(open(sys.argv[1]))
d["presets"]["entries"].insert(-1, {"text": "Reviewline one\nthe third preset's name without its break",
                                    "settings": [[12, {"type": 2, "value": "0400"}]]})
json.dump(d, open(sys.argv[1], "w"))
PY
    /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" >/dev/null &&
    pel_driver_printer "$bin" "$work" "PEL Favourite" FILE:
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the printer could not be set up"; }

# window TITLE: the id of the first mapped window of that title, waited for
# (focusing a window not yet mapped fails with BadMatch).
window() { pel_xvfb_window --onlyvisible --name "$1" && echo "$wid"; }

pel_xvfb_start
PEL_UI=gtk timeout 90 "$bin/pelprops" "PEL Favourite" >"$work/props.log" 2>&1 &
app=$!
wid=$(window "PEL Favourite")
[ -n "$wid" ] || fail "no sheet window: $(cat "$work/props.log")"
xdotool windowfocus --sync "$wid" || fail "cannot focus the sheet"
# Three copies typed over the one shown (the copies box of the paper page).
xdotool mousemove --window "$wid" 150 189 click 1 || fail "the copies cleared"
pel_xvfb_taken "the copies cleared"
xdotool key End BackSpace BackSpace BackSpace || fail "the copies cleared"
pel_xvfb_taken "the copies cleared"
xdotool type 3 || fail "typing 3"
pel_xvfb_taken "typing 3"

# The add dialog (its button's Alt+F belongs to "Fit to page" first): the
# name combo has the focus; Tab to the comment.
xdotool mousemove --window "$wid" 337 373 click 1 || fail "the click on Add to Favourites"
pel_xvfb_taken "the click on Add to Favourites"
add=$(window "Add to Favourites")
[ -n "$add" ] || fail "no add dialog: $(cat "$work/props.log")"
xdotool windowfocus --sync "$add" || fail "cannot focus the add dialog"
xdotool type "Three copies" || fail "typing the name"
pel_xvfb_taken "typing the name"
xdotool key Tab || fail "Tab to the comment"
pel_xvfb_taken "Tab to the comment"
xdotool type "For the weekly plans" || fail "typing the comment"
pel_xvfb_taken "typing the comment"
# The comment box takes Return as a new line: Tab to OK and Return.
xdotool key Tab Return || fail "OK"
pel_xvfb_taken "OK"
pel_xvfb_gone --name "Add to Favourites" || fail "the add dialog stayed open"

# The edit dialog: its list has the focus; Home takes the first line.
xdotool windowfocus --sync "$wid" mousemove --window "$wid" 337 397 click 1 || fail "the click on Edit Favourites"
pel_xvfb_taken "the click on Edit Favourites"
edit=$(window "^Favourites$")
[ -n "$edit" ] || fail "no edit dialog: $(cat "$work/props.log")"
xdotool windowfocus --sync "$edit" key Home || fail "Home"
pel_xvfb_taken "Home"
# The list's lines: the selected first one (the highlight #0078d7) gives
# their place and height. The preset whose name holds a line break shows
# it as nothing: its line's text has the ink of the preset named without
# the break, pixel for pixel, and no missing-glyph box.
eval "$(xdotool getwindowgeometry --shell "$edit")" || fail "no geometry of the edit dialog"
list_looks() {
  looks=""
  pel_xvfb_screen "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/list.png" || { looks="no picture"; return 1; }
  local lx0 lx1 ly0 ly1 h a b
  read -r lx0 lx1 ly0 ly1 <<<"$(/usr/bin/python3 "$top/driver/tests/ui/data/lines.py" "$work/list.png" runs h 0078d7 100 |
    awk 'NR == 1 { x0 = $3; x1 = $4; y0 = $2 } { y1 = $2 } END { if (NR) print x0, x1, y0, y1 }')"
  [ -n "$ly1" ] || { looks="no selected line"; return 1; }
  h=$((ly1 - ly0 + 1))
  for line in 3 4; do
    convert "$work/list.png" -crop "$((lx1 - lx0 - 19))x$h+$((lx0 + 20))+$((ly0 + line * h))" +repage \
      "$work/line-$line.png" || { looks="no line $line"; return 1; }
  done
  a=$(convert "$work/line-3.png" -colorspace gray -threshold 50% -format "%[fx:int(w*h*(1-mean))]" info:)
  [ "$a" -gt 20 ] || { looks="line 3 has no text ($a dark pixels)"; return 1; }
  b=$(compare -metric AE "$work/line-3.png" "$work/line-4.png" null: 2>&1)
  [ "$b" = 0 ] || { looks="the name with a break differs from the name without it in $b pixels"; return 1; }
}
pel_wait 60 "$app" "the favourites list's looks" list_looks ||
  { cp "$work/list.png" "$work"/line-*.png "${PEL_XVFB_KEEP:-$work}/" 2>/dev/null; fail "the favourites list: $looks"; }
xdotool key alt+e || fail "Alt+E"
pel_xvfb_taken "Alt+E"
saver=$(window "Export Favourite")
[ -n "$saver" ] || fail "no save chooser: $(cat "$work/props.log")"
# GTK's name field holds the proposed name, selected: a whole path typed
# over it.
xdotool windowfocus --sync "$saver" key ctrl+a || fail "ctrl+a in the chooser"
pel_xvfb_taken "ctrl+a in the chooser"
xdotool type "$work/out/plans.prn" || fail "typing the path"
pel_xvfb_taken "typing the path"
xdotool key Return || fail "Return in the chooser"
pel_xvfb_taken "Return in the chooser"
pel_wait_file 60 "$app" "$work/out/plans.prn" || fail "nothing exported: $(cat "$work/props.log")"
# OK of the edit dialog and then of the sheet clicked: Return would press
# the button that has the focus, Export and then Edit Favourites again.
xdotool windowfocus --sync "$edit" mousemove --window "$edit" 426 324 click 1 || fail "OK of the edit dialog"
pel_xvfb_taken "OK of the edit dialog"
pel_xvfb_gone --name "^Favourites$" || fail "the edit dialog stayed open"
xdotool windowfocus --sync "$wid" mousemove --window "$wid" 480 447 click 1 || fail "OK of the sheet"
pel_xvfb_taken "OK of the sheet"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "pelprops ended with $status: $(cat "$work/props.log")"

# The store (the user's "Favorite" key): the first number of the index
# names the favourite typed, and the exported file is it, byte for byte.
"$bin/pelplat" reg export HKCU >"$work/hkcu.reg" || fail "no user hive"
/usr/bin/python3 - "$work/hkcu.reg" "$work/out/plans.prn" <<'PY' || fail "the store or the file is not the favourite"
import re, struct, sys
# Long values go on over lines that end with a backslash.
text = open(sys.argv[1], encoding="utf-8").read().replace("\\\n", "")
keys = {}
current = None
for line in text.splitlines():
    m = re.match(r"^\[(.*)\]$", line)
    if m:
        current = keys.setdefault(m.group(1), {})
        continue
    m = re.match(r'^"([^"]*)"=(.*)$', line)
    if m and current is not None:
        current[m.group(1)] = m.group(2)
fav = [v for k, v in keys.items() if k.endswith("\\Favorite")]
if len(fav) != 1:
    sys.exit("no single Favorite key: %s" % list(keys))
fav = fav[0]
def binary(value):
    value = value.split(":", 1)[1]
    return bytes(int(b, 16) for b in value.replace("\\", "").replace(" ", "").split(",") if b)
def text_of(value):
    return value.split('"')[1] if value.startswith('"') else value
index = struct.unpack("<28H", binary(fav["UserIndex"]))
first = index[0]
name = text_of(fav["User%2dSelName" % first])
comment = text_of(fav["User%2dSelComment" % first])
if name != "Three copies" or comment != "For the weekly plans":
    sys.exit("first in the index: %r %r" % (name, comment))
data = open(sys.argv[2], "rb").read()
if len(data) != 5584:
    sys.exit("the file has %d bytes" % len(data))
if data[:5004] != binary(fav["User%2dDEVMODE" % first]):
    sys.exit("the file's settings are not the stored ones")
def field(raw):
    n = raw.decode("utf-16-le").split("\0", 1)
    if len(n) != 2:
        sys.exit("a text without its end")
    return n[0]
if field(data[5004:5070]) != name or field(data[5070:5584]) != comment:
    sys.exit("the file names %r %r" % (field(data[5004:5070]), field(data[5070:5584])))
PY

"$bin/pelprint" --printer "PEL Favourite" --output "$work/job.prn" "$top/examples/demo.pgs" >"$work/print.log" 2>&1 ||
  fail "the next job: $(cat "$work/print.log")"
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$work/job.prn" >"$work/job.json" ||
  fail "the job fails pjl_check.py"
grep -qF '"@PJL DEFAULT COPIES = 3\n"' "$work/job.json" || fail "no copies: $(cat "$work/job.json")"
echo "PASS"
