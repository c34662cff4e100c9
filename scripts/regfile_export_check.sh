#!/usr/bin/env bash
# Registry text files against the platform's own export. A subtree of three
# levels and 5,000 values (every value type, empty data, the default value,
# names with quotes, backslashes and CP932 text, among them characters whose
# second byte is "\") is written straight into a fresh user hive by python;
# `pellu regfile save` dumps it, python reads the file back with its own
# cp932 codec, `pellu regfile load` puts it under another key, and
# `pelplat reg export` of both keys must be the same apart from the root's
# name. Then a value named outside CP932 must make the save fail, naming it,
# and leave no file.
#
#   bash scripts/regfile_export_check.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
bin=$build/bin
for f in pellu pelplat; do
  [ -x "$bin/$f" ] || { echo "regfile_export_check: $f is not built: skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-regfile-XXXXXX")
trap 'rm -rf "$work"' EXIT
export PEL_ROOT=$work/root TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin
mkdir -p "$PEL_ROOT/registry/HKCU" "$TMPDIR"
fail() {
  echo "regfile_export_check: $*" >&2
  exit 1
}
hive=$PEL_ROOT/registry/HKCU/$(id -u).reg
/usr/bin/python3 "$here/scripts/regfile_subtree.py" "$hive" 'HKEY_CURRENT_USER\Software\Gen' 5000
"$bin/pelplat" reg export 'HKCU\Software\Gen' > "$work/gen.txt" || fail "pelplat cannot export the generated subtree"
values=$(grep -c '^["@]' "$work/gen.txt" || true)
[ "$values" = 5000 ] || fail "the generated subtree holds $values values, not 5000"

"$bin/pellu" regfile save 'HKCU\Software\Gen' "$work/gen.reg" || fail "pellu regfile save failed"
/usr/bin/python3 - "$work/gen.reg" << 'PY' || fail "the saved file is not the registry text python expects"
import sys
raw = open(sys.argv[1], "rb").read()
text = raw.decode("cp932")  # strict: every byte sequence a CP932 character
assert "\r\n" in text and "\n" not in text.replace("\r\n", ""), "lines end otherwise than CR LF"
assert not text.startswith("REGEDIT") and not text.startswith("Windows Registry"), "a header line"
for name in ("[L1 表示 0]", '"ソフト\\\\名 \\"1\\""=', "[L1 表示 0\\L2 ｶﾅ 0]"):
    assert name in text, "no %r in the file" % name
# "ソ" is 83 5c in CP932: its second byte is never escaped.
assert b"\x83\x5c\x83\x74\x83\x67\\\\" in raw, "the trail byte of a double-byte character was escaped"
PY
"$bin/pellu" regfile load 'HKCU\Software\Copy' "$work/gen.reg" || fail "pellu regfile load failed"
"$bin/pelplat" reg export 'HKCU\Software\Copy' > "$work/copy.txt"
sed 's/^\[HKEY_CURRENT_USER\\Software\\Copy/[HKEY_CURRENT_USER\\Software\\Gen/' "$work/copy.txt" > "$work/copy-renamed.txt"
if ! cmp -s "$work/gen.txt" "$work/copy-renamed.txt"; then
  { diff "$work/gen.txt" "$work/copy-renamed.txt" || true; } | sed -n 1,20p >&2
  fail "the loaded copy exports otherwise than the subtree"
fi

# A name the code page cannot hold.
"$bin/pelplat" reg set 'HKCU\Software\Gen\L1 表示 0' 'café' REG_DWORD 1 > /dev/null
rm -f "$work/bad.reg"
if "$bin/pellu" regfile save 'HKCU\Software\Gen' "$work/bad.reg" 2> "$work/bad.err"; then
  fail "a name outside CP932 was saved"
fi
grep -q 'café' "$work/bad.err" || fail "the failed save does not name the value: $(cat "$work/bad.err")"
[ ! -e "$work/bad.reg" ] || fail "the failed save left a file"
echo "regfile_export_check: 5000 values come back as pelplat exports them; a name outside CP932 fails the save"
