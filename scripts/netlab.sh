#!/usr/bin/env bash
# Runs a test program inside a network namespace of its own and removes the
# namespace afterwards, also when the test fails or is interrupted.
#
#   netlab.sh PROGRAM [ARGS...]
#
# The namespace has loopback up and a bridge "pelbr0" with 192.0.2.1/24 that
# carries the default route (Linux refuses datagrams to 255.255.255.255
# without one). The bridge has no ports: nothing leaves the namespace.
# As root it uses "ip netns"; otherwise it runs itself under
# "unshare --user --map-root-user --net --mount". Where neither works it
# exits 77, which ctest reports as skipped, with the reason on stderr.
# The program sees PEL_NETLAB=1.
set -uo pipefail

skip() {
  echo "netlab: skipped: $*" >&2
  exit 77
}

setup_inside() {
  ip link set lo up || return 1
  # No duplicate-address wait: addresses are usable at once.
  sysctl -qw net.ipv6.conf.all.accept_dad=0 net.ipv6.conf.default.accept_dad=0 2>/dev/null || true
  ip link add pelbr0 type bridge || return 1
  ip link set pelbr0 up || return 1
  ip addr add 192.0.2.1/24 dev pelbr0 || return 1
  ip route add default dev pelbr0 || return 1
}

if [ "${1:-}" = "--inside" ]; then
  # Second stage under unshare: this process owns a fresh namespace.
  shift
  setup_inside || skip "cannot set up the namespace's links"
  PEL_NETLAB=1 exec "$@"
fi

[ $# -ge 1 ] || { echo "usage: netlab.sh PROGRAM [ARGS...]" >&2; exit 2; }
command -v ip > /dev/null || skip "the ip tool is missing"

if [ "$(id -u)" = 0 ]; then
  ns="pelnet-$$-$RANDOM$RANDOM"
  cleanup() { ip netns del "$ns" 2> /dev/null || true; }
  trap cleanup EXIT
  trap 'exit 130' INT TERM HUP
  ip netns add "$ns" 2> /dev/null || skip "ip netns add failed"
  ip netns exec "$ns" bash -c "$(declare -f setup_inside); setup_inside" || {
    echo "netlab: cannot set up namespace $ns" >&2
    exit 1
  }
  PEL_NETLAB=1 ip netns exec "$ns" "$@"
  exit $?
fi

command -v unshare > /dev/null || skip "not root and no unshare"
unshare --user --map-root-user --net --mount true 2> /dev/null ||
  skip "not root and unprivileged namespaces are not allowed here"
exec unshare --user --map-root-user --net --mount bash "$0" --inside "$@"
