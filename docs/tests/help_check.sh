#!/usr/bin/env bash
# Every program the install lays out, from the build's bin/ and from the
# installation medium: --help exits 0 with its usage on stdout, writes no
# file (under PEL_ROOT or where it runs) and shows no window (the PNG
# presenter would write a frame of any).
#   help_check.sh BUILD "PROGRAM..."
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)
programs=${2:?programs}
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-help-XXXXXX")
trap 'rm -rf "$work"' EXIT
unset DISPLAY LD_LIBRARY_PATH
failed=0
paths=()
for p in $programs; do paths+=("$build/bin/$p"); done
for p in uplift diskwright Elevrun setup/pelsetup setup/pelinstall; do paths+=("$build/medium/$p"); done
for exe in "${paths[@]}"; do
  name=${exe#"$build"/}
  if [ ! -x "$exe" ]; then
    echo "FAIL $name: not built"
    failed=1
    continue
  fi
  run=$work/run
  rm -rf "$run"
  mkdir -p "$run/root" "$run/tmp" "$run/frames" "$run/cwd"
  status=0
  (cd "$run/cwd" && PEL_ROOT=$run/root TMPDIR=$run/tmp PEL_UI=png:$run/frames timeout 60 "$exe" --help \
    > "$run/out" 2> "$run/err" < /dev/null) || status=$?
  why=
  [ "$status" -eq 0 ] || why="exit status $status"
  grep -qi "usage" "$run/out" || why="${why:+$why; }no usage on stdout"
  written=$(cd "$run" && find root cwd frames -mindepth 1 | sed -n 1,3p | tr '\n' ' ')
  [ -z "$written" ] || why="${why:+$why; }wrote $written"
  if [ -n "$why" ]; then
    echo "FAIL $name: $why"
    sed 's/^/  stderr: /' "$run/err" | sed -n 1,5p
    failed=1
  else
    echo "ok   $name: $(head -n1 "$run/out")"
  fi
done
exit "$failed"
