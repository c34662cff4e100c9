#!/bin/bash
# The printer-data calls before and after a change of the spooler's store:
# runs two builds' spool_data_bench in turn, RUNS times each (one round a
# run), and prints both medians per call, the ratio against the bar of 2 and
# the load average.
#   bench/spool_data.sh BEFORE_BUILD AFTER_BUILD [RUNS]
set -euo pipefail
before="$1/bin/spool_data_bench"
after="$2/bin/spool_data_bench"
runs="${3:-11}"
for b in "$before" "$after"; do [ -x "$b" ] || { echo "no $b" >&2; exit 2; }; done
declare -a bs bg as ag
for ((i = 0; i < runs; i++)); do
  read -r s g < <("$before" 1 | awk '/^median/ {print $3, $6}')
  bs+=("$s"); bg+=("$g")
  read -r s g < <("$after" 1 | awk '/^median/ {print $3, $6}')
  as+=("$s"); ag+=("$g")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
mbs=$(median "${bs[@]}"); mbg=$(median "${bg[@]}"); mas=$(median "${as[@]}"); mag=$(median "${ag[@]}")
echo "set: before ${mbs} us, after ${mas} us per call, ratio $(awk -v a="$mas" -v b="$mbs" 'BEGIN {printf "%.2f", a / b}') (bar 2)"
echo "get: before ${mbg} us, after ${mag} us per call, ratio $(awk -v a="$mag" -v b="$mbg" 'BEGIN {printf "%.2f", a / b}') (bar 2)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
