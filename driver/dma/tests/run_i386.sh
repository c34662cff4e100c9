#!/usr/bin/env bash
# Runs an i386 program: natively when the kernel runs i386 code, else under
# qemu-i386. The emulator cannot stop the threads the leak checker stops at
# exit, so there leaks go unchecked (the 64-bit run of the same sources checks
# them). Without either the answer is 77: the test is skipped.
set -u
prog=$1
shift
"$prog" > /dev/null 2>&1
if [ $? -ne 126 ]; then
  exec "$prog" "$@"
fi
if command -v qemu-i386 > /dev/null; then
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec qemu-i386 -L / "$prog" "$@"
fi
echo "i386 programs cannot run here: this kernel runs no i386 code and qemu-i386 is missing"
exit 77
