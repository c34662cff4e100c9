# shellcheck shell=bash
# Sourced by the test scripts and lab helpers: the one wait for what they
# started (a server, a display, an agent, a window, a file).
#
#   pel_wait SECONDS PIDS WHAT COMMAND [ARGS...]
#
# Runs COMMAND every tenth of a second until it succeeds (status 0). Gives
# up, saying on stderr that WHAT did not come and why, once SECONDS have
# passed by the clock or as soon as one of PIDS (space-separated; "-" for
# none) has ended: a process that died brings nothing about, and on a loaded
# machine a count of tries runs out before a slow start is done.
# The status is 0 once COMMAND succeeded, 1 otherwise.
# POSIX sh as well as bash: the driver helpers that source it are also read
# by sh.
pel_wait() {
  local seconds pids what pid deadline
  seconds=$1 pids=$2 what=$3
  shift 3
  deadline=$(($(date +%s) + seconds))
  while :; do
    "$@" && return 0
    if [ "$pids" != - ]; then
      for pid in $pids; do
        if ! kill -0 "$pid" 2> /dev/null; then
          # It may have done its part just before it ended.
          "$@" && return 0
          echo "wait: $what: process $pid ended first" >&2
          return 1
        fi
      done
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "wait: $what: not within ${seconds}s" >&2
      return 1
    fi
    sleep 0.1
  done
}

# pel_wait_file SECONDS PIDS FILE: FILE exists and is not empty.
pel_wait_file() {
  pel_wait "$1" "$2" "a non-empty $3" test -s "$3"
}

# pel_ended PID: the process PID has ended (as a COMMAND of pel_wait).
pel_ended() { ! kill -0 "$1" 2> /dev/null; }

# pel_wait_port SECONDS PIDS PORT: a TCP listener on loopback PORT.
pel_wait_port() {
  pel_wait "$1" "$2" "a listener on port $3" pel_port_listens "$3"
}
pel_port_listens() {
  ss -ltnH "sport = :$1" | grep -q .
}
