#!/usr/bin/env bash
# Builds the LCAI thread test with ThreadSanitizer in its own build directory
# (only the sources it needs) and runs it. Exits non-zero on a failure or on
# any report of ThreadSanitizer.
#   tsan.sh [--build-only]
# --build-only builds the tests and runs nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PEL_TSAN_BUILD:-$top/build-tsan}
jobs=${PEL_TSAN_JOBS:-2}
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# -O1 with line tables only: quick to build, still readable reports.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DPEL_TSAN=ON -DPEL_TESTS=OFF -DPEL_BENCH=OFF -DPEL_SANITIZE=OFF "${launcher[@]}" > "$build.log" 2>&1 \
  || { cat "$build.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target cip_lcai_thread_test >> "$build.log" 2>&1 \
  || { tail -50 "$build.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target mgmt_tsan_thread_test >> "$build.log" 2>&1 \
  || { tail -50 "$build.log"; exit 1; }
[ "${1:-}" != --build-only ] || exit 0
# halt_on_error turns the first report into a failing exit status.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
log=$build/thread-test.log
status=0
"$build/bin/cip_lcai_thread_test" > "$log" 2>&1 || status=$?
# Kernels with wide address randomisation break the TSan runtime of gcc 12
# before the test starts; run it once more without randomisation then.
if [ $status -ne 0 ] && grep -q "unexpected memory mapping" "$log" && command -v setarch > /dev/null; then
  status=0
  setarch "$(uname -m)" -R "$build/bin/cip_lcai_thread_test" > "$log" 2>&1 || status=$?
fi
cat "$log"
[ $status -eq 0 ] || exit $status
# SNMP exchanges from four threads against snmpd in a namespace of the test's own.
mlog=$build/mgmt-thread-test.log
bash "$top/scripts/netlab.sh" "$build/bin/mgmt_tsan_thread_test" --gtest_filter=LabAgent.ThreadsMixV1AndV3 \
  > "$mlog" 2>&1 || status=$?
if [ $status -ne 0 ] && grep -q "unexpected memory mapping" "$mlog" && command -v setarch > /dev/null; then
  status=0
  setarch "$(uname -m)" -R bash "$top/scripts/netlab.sh" "$build/bin/mgmt_tsan_thread_test" \
    --gtest_filter=LabAgent.ThreadsMixV1AndV3 > "$mlog" 2>&1 || status=$?
fi
[ $status -eq 77 ] && status=0  # no namespace here: skipped
cat "$mlog"
exit $status
