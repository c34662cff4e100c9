#!/usr/bin/env bash
# The whole check of CI (run after scripts/deps.sh): everything built with
# AddressSanitizer and UndefinedBehaviorSanitizer and every test run, each
# fuzz target run on a fixed count of inputs from its committed seeds (about
# five seconds a target, the same inputs on every machine), then the
# ThreadSanitizer tests.
#
# Most of the tests' time is waiting (listen windows of the network lab,
# timeouts that a test exists to see run out, the installer's own waits), so
# the clang fuzz build and the ThreadSanitizer build run beside them at idle
# priority: they take only the processor time that the tests leave, and a
# test that wants a processor gets it first. The fuzz and thread runs follow
# those builds beside the last tests, at normal priority: a run's per-input
# time-out is wall time, which a starved process could overrun.
set -euo pipefail
cd "$(dirname "$0")/.."
# A program that loads and unloads modules with thread-local data (the
# driver's, the WSD component) leaves the sanitizer's record of dynamic TLS
# pointing at freed blocks, and its leak check at exit then crashes ("Tracer
# caught signal 11") after everything passed. Without that record the leak
# check finds those blocks, heap blocks themselves, through the threads' own
# pointers to them.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
cmake -S . -B build-san -G Ninja -DPEL_SANITIZE=ON -DPEL_BENCH=OFF
cmake --build build-san
side_log=$PWD/build-san/side-builds.log
# A group of its own, so that a failed test run can stop it whole.
setsid bash -c \
  'chrt --idle 0 ionice -c 3 bash -c "bash scripts/fuzz.sh --smoke --build-only &&
     PEL_TSAN_JOBS=\$(nproc) bash scripts/tsan.sh --build-only" &&
   bash scripts/fuzz.sh --smoke && bash scripts/tsan.sh' \
  > "$side_log" 2>&1 &
side=$!
# On a machine of few processors much of the tests' time is waiting (lab
# listen windows, plug-in calls a case holds on purpose): two tests a
# processor keep the processors busy.
jobs=$(nproc)
[ "$jobs" -le 4 ] && jobs=$((jobs * 2))
status=0
ctest --test-dir build-san --output-on-failure -j"$jobs" || status=$?
if [ "$status" -ne 0 ]; then
  kill -TERM -- -"$side" 2> /dev/null || true
  wait "$side" 2> /dev/null || true
  exit "$status"
fi
status=0
wait "$side" || status=$?
cat "$side_log"
exit "$status"
