#!/bin/bash
# The two tip templates, filled with texts of the string tables, at 400 and
# 510 pixels in English and Japanese: each drawn twice byte for byte alike,
# equal to its golden picture within one level a channel, as large as the
# size the renderer printed (ImageMagick's identify), and the titled tip's
# rule a dark row across the whole width.
# Usage: markup_goldens.sh PELWIZMARKUP PELWIZCAT GOLDEN_DIR [--record]
set -u
markup=$1 cat=$2 golden=$3 record=${4:-}
command -v compare >/dev/null && command -v identify >/dev/null || exit 77
work=$(mktemp -d "${TMPDIR:-/tmp}/pelmarkup-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0 pass=0
centred='<middle><center><span>%s</span></center></middle>'
titled='<left><h2>%s</h2><br><hr color=black></left><br>%s</span><br>%s</span>'
for lang in 1033 1041; do
  title=$("$cat" text IDS_TITLE_TOOLTIP_MSG 799 $lang)
  body=$("$cat" text MSG_ERR_NOT_FOUND_PRINTER 0 $lang)
  short=$("$cat" text MSG_ERR_UNSELECTED_PRINTER 0 $lang)
  for width in 400 510; do
    for kind in centred titled; do
      if [ $kind = centred ]; then text=$(printf "$centred" "$short"); else text=$(printf "$titled" "$title" "$body" ""); fi
      name=$kind-$lang-$width.png
      "$markup" render "$text" --width $width --lang $lang --png "$work/a-$name" > "$work/a.txt" &&
        "$markup" render "$text" --width $width --lang $lang --png "$work/b-$name" > /dev/null ||
        { echo "$name: pelwizmarkup failed"; fail=$((fail + 1)); continue; }
      if [ "$record" = --record ]; then cp "$work/a-$name" "$golden/$name"; fi
      why=
      cmp -s "$work/a-$name" "$work/b-$name" || why="$why; the second run differs"
      size=$(sed -n 's/^size \([0-9]*\) x \([0-9]*\)$/\1 \2/p' "$work/a.txt")
      [ "$(identify -format '%w %h' "$work/a-$name")" = "$size" ] || why="$why; not $size"
      ae=$(compare -metric AE -fuzz 0.4% "$work/a-$name" "$golden/$name" /dev/null 2>&1)
      [ "$ae" = 0 ] || why="$why; $ae pixels off the golden"
      if [ $kind = titled ]; then
        # Rows averaged to one column: the rule's row is (nearly) black.
        dark=$(convert "$work/a-$name" -colorspace gray -scale 1x! -depth 8 txt:- |
               awk -F'[(,)]' 'NR > 1 && $3 + 0 < 60 { n++ } END { print n + 0 }')
        [ "$dark" -ge 1 ] || why="$why; no dark rule across the width"
      fi
      if [ -n "$why" ]; then echo "$name${why}"; fail=$((fail + 1)); else pass=$((pass + 1)); fi
    done
  done
done
echo "$pass passed, $fail failed"
[ $fail = 0 ]
