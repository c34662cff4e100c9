#!/usr/bin/env bash
# Runs an i386 program: natively when the kernel runs i386 code, else under
# qemu-i386 when the build is not sanitized (sanitizer runtimes do not start
# under the emulator). Otherwise answers 77: the test is skipped.
set -u
prog=$1
shift
"$prog" > /dev/null 2>&1
if [ $? -ne 126 ]; then
  exec "$prog" "$@"
fi
if [ "${PELDMA_QEMU_OK:-0}" = 1 ] && command -v qemu-i386 > /dev/null; then
  exec qemu-i386 -L / "$prog" "$@"
fi
echo "i386 programs cannot run here: this kernel runs no i386 code"
exit 77
