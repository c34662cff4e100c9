#!/usr/bin/env bash
# Runs the address dialog's host-name tests with the resolver stand-in
# (nss_wrapper) answering from a hosts file of the tests; 77 without it.
# Arguments: the test program, the hosts file.
set -euo pipefail
lib=$(ls /usr/lib/*/libnss_wrapper.so 2>/dev/null | head -n1 || true)
[ -n "$lib" ] || { echo "libnss-wrapper is not installed"; exit 77; }
# The stand-in loads the C library itself; the sanitizer runtime refuses a
# deep-bound one and is not first in the load order.
export NSS_WRAPPER_HOSTS="$2" NSS_WRAPPER_DISABLE_DEEPBIND=1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
LD_PRELOAD="$lib" "$1" --gtest_filter='EnterIPResolver.*'
