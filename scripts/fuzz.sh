#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each for SECONDS (default 20)
# on its seed corpus. Exits non-zero when a target finds a crash.
#   fuzz.sh [SECONDS | --smoke] [--build-only]
# --smoke (what CI runs) makes each run the same on every attempt: a fixed
# random seed, a fresh corpus of the committed seeds only, and a fixed number
# of inputs (scripts/fuzz-smoke-runs, else PEL_FUZZ_RUNS, default 4000) in
# place of a time, so that a finding is the code's, found again by running
# the same command, never the luck of a fast or slow machine.
# --build-only builds what a run of SECONDS needs and runs nothing.
# PEL_FUZZ_TARGETS (names, blank-separated) builds and runs only those;
# PEL_FUZZ_JOBS caps the targets run at once (default: one a core).
# Everything a run leaves (findings, slow inputs, logs, temporary files) is
# under the build folder's fuzz-work, never in the checkout.
set -euo pipefail
seconds=${1:-20}
smoke=0
if [ "$seconds" = --smoke ]; then
  smoke=1
  # Only a guard against a run that hangs: the count of inputs ends a run.
  seconds=600
fi
build_only=0
[ "${2:-}" = --build-only ] && build_only=1
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PEL_FUZZ_BUILD:-$top/build-fuzz}
mkdir -p "$build"
build=$(cd "$build" && pwd)
work=$build/fuzz-work
log=$build/fuzz-build.log
# A short run is a smoke test: unoptimised, the build takes half the time,
# more than a few seconds of fuzzing lose. Longer runs want the speed.
opt=-O1 timeout=10
[ "$seconds" -le 10 ] || [ $smoke = 1 ] && opt=-O0 timeout=30
# The assertions stay on: a broken invariant is a finding, not a quiet pass.
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEL_FUZZ_OPT=$opt \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO= -DCMAKE_CXX_FLAGS_RELWITHDEBINFO= ${PEL_FUZZ_CMAKE_ARGS:-} \
  -DPEL_FUZZ=ON -DPEL_TESTS=OFF -DPEL_BENCH=OFF > "$log" 2>&1 || { cat "$log"; exit 1; }
# Every NAME_fuzz.cpp in a folder called "fuzz" is a target of that name.
targets=$(cd "$top" && git ls-files --cached --others --exclude-standard '*/fuzz/*_fuzz.cpp' 2>/dev/null \
          | sed 's|.*/||; s/\.cpp$//' | sort -u || true)
# Seeds are found by their folder's name: one naming no target would lie unused.
for d in $(cd "$top" && git ls-files --cached --others --exclude-standard '*/fuzz/seeds/*' 2>/dev/null \
           | sed 's|/[^/]*$||' | sort -u); do
  grep -qx "${d##*/}" <<< "$targets" || { echo "fuzz: $d names no target"; exit 1; }
done
# The smoke runs' counts, a line "TARGET COUNT" each, for targets slower than
# the default; a line naming no target would lie unused.
runs_table=$top/scripts/fuzz-smoke-runs
while read -r t n; do
  case $t in '' | '#'*) continue ;; esac
  grep -qx "$t" <<< "$targets" || { echo "fuzz: $runs_table names no target $t"; exit 1; }
  [[ $n =~ ^[0-9]+$ ]] || { echo "fuzz: $runs_table: no count for $t"; exit 1; }
done < "$runs_table"
if [ -n "${PEL_FUZZ_TARGETS:-}" ]; then
  for t in $PEL_FUZZ_TARGETS; do
    grep -qx "$t" <<< "$targets" || { echo "fuzz: no target $t"; exit 1; }
  done
  targets=$PEL_FUZZ_TARGETS
fi
[ -n "$targets" ] || { echo "fuzz: no targets"; exit 0; }
cmake --build "$build" --target $targets > "$log" 2>&1 || { tail -50 "$log"; exit 1; }
[ $build_only = 0 ] || exit 0
mkdir -p "$build" "$work"
# TIFF parsers start from the TIFF fixture corpus.
if [ ! -d "$work/tiff-seeds" ]; then
  bash "$top/scripts/make_tiff_corpus.sh" --seeds "$work/tiff-seeds" > /dev/null
fi
# No leak suppression: the one fontconfig loses is loaded with the checker off
# (platform/gdi/src/font.cpp), so every other leak is reported.
# One target a core: each run is single-threaded and lasts SECONDS.
run_target() {
  local t=$1 corpus=$work/$1 d
  local seeds=() mode=()
  if [ $smoke = 1 ]; then
    # What an earlier run added would make this one differ from CI's.
    corpus=$work/smoke/$t
    rm -rf "$corpus"
    local n
    n=$(awk -v t="$t" '$1 == t { print $2 }' "$runs_table")
    mode=(-seed=1 -runs="${n:-${PEL_FUZZ_RUNS:-4000}}")
  fi
  mkdir -p "$corpus" "$work/tmp/$t"
  case $t in tiff* | readraster* | exif_tiff*) seeds=("$work/tiff-seeds") ;; esac
  # A target may keep seed inputs in fuzz/seeds/NAME beside its source.
  for d in $(cd "$top" && git ls-files --cached --others --exclude-standard "*/fuzz/seeds/$t/*" 2>/dev/null \
             | sed 's|/[^/]*$||' | sort -u); do
    seeds+=("$top/$d")
  done
  # NAME.flags beside a target's source holds its own libFuzzer flags (one line).
  local flags=() f
  f=$(cd "$top" && git ls-files --cached --others --exclude-standard "*/fuzz/$t.flags" 2>/dev/null | head -1)
  [ -n "$f" ] && read -r -a flags < "$top/$f"
  # Multi-strip TIFF pages and Exif/MPF files with their embedded JPEGs run
  # to hundreds of KiB; libFuzzer's default length would never reach them.
  # A target's own flags come later and win. The run's folder is the current
  # one and its TMPDIR, so that what libFuzzer or a target writes by a relative
  # name, or leaves when a crash skips its exit handlers, stays there.
  local start=$SECONDS
  if ! (cd "$work/tmp/$t" && TMPDIR=$PWD exec "$build/bin/$t" -max_len=1048576 -max_total_time="$seconds" \
        -timeout=$timeout -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$t-" "${flags[@]}" \
        "${mode[@]}" "$corpus" "${seeds[@]}") > "$work/$t.log" 2>&1; then
    rm -rf "$work/tmp/$t"
    echo "fuzz: $t FAILED"; tail -40 "$work/$t.log"; return 1
  fi
  rm -rf "$work/tmp/$t"
  local runs cov
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'DONE *cov: [0-9]*' "$work/$t.log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $t ok, $runs runs in $((SECONDS - start))s, cov $cov"
}
jobs_max=${PEL_FUZZ_JOBS:-$(nproc)}
status=0
running=0
for t in $targets; do
  if [ "$running" -ge "$jobs_max" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
