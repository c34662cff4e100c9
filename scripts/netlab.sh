#!/usr/bin/env bash
# Runs a test program inside a network namespace of its own and removes the
# namespace afterwards, also when the test fails or is interrupted.
#
#   netlab.sh PROGRAM [ARGS...]
#
# The namespace has loopback up and a bridge "pelbr0" (hardware address
# 02:50:45:4c:00:01) with 192.0.2.1/24 and fd00:2::1/64 that carries the default route (Linux refuses datagrams to
# 255.255.255.255 without one). The bridge's only ports are the veth pairs of
# agent namespaces: nothing leaves the lab.
# As root it uses "ip netns"; otherwise it runs itself under
# "unshare --user --map-root-user --net --mount". Where neither works it
# exits 77, which ctest reports as skipped, with the reason on stderr.
# The program sees PEL_NETLAB=1.
#
#   netlab.sh --agent ADDRESS/PREFIX... -- COMMAND [ARGS...]
#
# Inside a lab namespace only: runs COMMAND in an agent namespace of its own,
# joined to "pelbr0" by a veth pair, holding the given addresses (IPv4 or
# IPv6) on its "eth0" with the default routes there. COMMAND is a child of the
# script; SIGTERM to the script stops COMMAND and the namespace with it.
#
#   netlab.sh --printer ADDRESS/PREFIX... -- DATAFILE SYSOBJECTID SYSNAME SYSDESCR [USERS]
#
# The lab's printer agent: snmpd in an agent namespace (as --agent) with a
# generated configuration. Community "walnut" reads from the lab subnets only;
# table objects under the printer's subtrees (and ifPhysAddress, when DATAFILE
# has lines for it) come from DATAFILE ("OID TYPE VALUE" lines) through a
# pass_persist helper. USERS "both" (default) creates
# built-in users 1 and 2 and one user per other protocol pair, "user2" only
# built-in user 2. The script waits until snmpget answers, prints "ready"
# and runs until SIGTERM.
#
#   netlab.sh --snmpd-users [both|user2]
#
# Prints the SNMPv3 user lines of a lab snmpd configuration (see USERS).
#
#   netlab.sh --fakeprinter FIXTURE STATEDIR [--usb DIR]
#
# The installer lab's fake printer (setup/tests/lab/fakeprinter.py, which
# tells the fixture and the state folder) in one agent namespace holding the
# addresses of all the fixture's printers. A fixture of one printer gets
# snmpd beside it, configured as --printer does: the printer's community,
# sysObjectID, sysName and sysDescr, and ifPhysAddress.1 its MAC (or the one
# its control file names), answering its subnet's broadcast from its own
# address; for more printers the fake answers SNMP GET per address itself. Waits until both answer, prints "ready" and runs until
# SIGTERM.
set -uo pipefail
# shellcheck source=wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

skip() {
  echo "netlab: skipped: $*" >&2
  exit 77
}

setup_inside() {
  ip link set lo up || return 1
  # No duplicate-address wait: addresses are usable at once.
  sysctl -qw net.ipv6.conf.all.accept_dad=0 net.ipv6.conf.default.accept_dad=0 2>/dev/null || true
  # A fixed hardware address: otherwise the bridge takes the lowest one of
  # its ports, so it changes as agents join, and an agent that learned the
  # old one answers to a frame address nobody has.
  ip link add pelbr0 address 02:50:45:4c:00:01 type bridge || return 1
  ip link set pelbr0 up || return 1
  ip addr add 192.0.2.1/24 dev pelbr0 || return 1
  ip route add default dev pelbr0 || return 1
  ip -6 addr add fd00:2::1/64 dev pelbr0 nodad 2>/dev/null || true
}

run_agent() {
  [ "${PEL_NETLAB:-}" = 1 ] || { echo "netlab: --agent runs only inside a lab namespace" >&2; exit 2; }
  local addresses=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do addresses+=("$1"); shift; done
  [ $# -ge 2 ] || { echo "usage: netlab.sh --agent ADDRESS/PREFIX... -- COMMAND" >&2; exit 2; }
  shift
  local id="$$"
  local outer="pa$id" inner="pb$id"
  ip link add "$outer" type veth peer name "$inner" || exit 1
  ip link set "$outer" master pelbr0 up || { ip link del "$outer"; exit 1; }
  # The holder keeps the namespace alive; the veth pair goes with it. It
  # dies with this shell however the shell ends, and holds none of its
  # output: an orphan holding a test's output keeps ctest waiting for it.
  unshare --net setpriv --pdeathsig KILL sleep 100000 < /dev/null > /dev/null 2>&1 &
  local holder=$!
  local child=""
  stop_agent() {
    [ -n "$child" ] && kill -TERM "$child" 2> /dev/null && wait "$child" 2> /dev/null
    kill -TERM "$holder" 2> /dev/null
    wait "$holder" 2> /dev/null
    ip link del "$outer" 2> /dev/null
  }
  trap stop_agent EXIT
  trap 'exit 143' TERM INT HUP
  # unshare execs sleep: wait until the holder sits in its own namespace.
  moved() { [ "$(readlink /proc/$holder/ns/net)" != "$(readlink /proc/$$/ns/net)" ]; }
  pel_wait 60 "$holder" "the agent namespace" moved || exit 1
  ip link set "$inner" netns "$holder" || exit 1
  nsenter -t "$holder" -n bash -c '
    set -e
    sysctl -qw net.ipv6.conf.all.accept_dad=0 net.ipv6.conf.default.accept_dad=0 2>/dev/null || true
    ip link set lo up
    ip link set "$1" name eth0
    sysctl -qw net.ipv6.conf.eth0.accept_dad=0 2>/dev/null || true
    ip link set eth0 up
    shift
    # One ip process for all addresses: an agent may hold hundreds.
    for a in "$@"; do
      case "$a" in
        *:*) echo "addr add $a dev eth0 nodad" ;;
        *) echo "addr add $a dev eth0" ;;
      esac
    done | ip -batch -
    ip route add default dev eth0
    ip -6 route add default dev eth0 2>/dev/null || true
  ' netlab "$inner" "${addresses[@]}" || exit 1
  nsenter -t "$holder" -n "$@" &
  child=$!
  wait "$child"
  local rc=$?
  child=""
  exit $rc
}

# The lines every lab snmpd configuration starts with: COMMUNITY reads from
# the lab subnets only.
snmpd_conf() {
  local community="$1" objectid="$2" name="$3" descr="$4"
  echo "agentAddress udp:0.0.0.0:161,udp6:[::]:161"
  echo "rocommunity $community 192.0.2.0/24"
  echo "rocommunity $community 127.0.0.1"
  echo "rocommunity6 $community fd00:2::/64"
  echo "rocommunity6 $community fe80::/10"
  echo "sysobjectid $objectid"
  echo "sysname $name"
  echo "sysdescr $descr"
  echo "syslocation lab bench"
  echo "syscontact nobody"
}

# A new folder for a lab snmpd's configuration, log and state: in memory
# where there is a tmpfs, since snmpd syncs its state file line by line
# after a set and at exit, and on a disk busy with builds those syncs hold
# up its answers past a request's time-out.
snmpd_dir() {
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then mktemp -d -p /dev/shm pel-snmpd-XXXXXX; else mktemp -d; fi
}

# The lab snmpd's command line for a configuration in DIR, in snmpd_cmd:
# in the foreground, its log and pid in DIR, without the host-resources
# modules (the fixture answers for the printer, not this machine).
snmpd_command() {
  snmpd_cmd=(/usr/sbin/snmpd -f -C -c "$1/snmpd.conf" -Lf "$1/snmpd.log" -p "$1/snmpd.pid"
             -I "-hrh_storage,hrh_filesys,hr_device,hr_other,hr_proc,hr_network,hr_print,hr_disk,hr_partition")
}

# pass_persist_started COMMUNITY ADDRESS CONF: each pass_persist helper of
# the configuration CONF has answered once. snmpd starts a helper at the
# first request into its subtree and answers no one while it starts; on a
# loaded machine a Python helper's start outlasts a client's time-out, so
# the helpers are started before the agent counts as ready.
pass_persist_started() {
  local root out
  for root in $(awk '$1 == "pass_persist" { print $2 }' "$3"); do
    # Any answer will do (the subtree may be empty); a time-out is none.
    out=$(snmpgetnext -v1 -c "$1" -t 5 -r 0 "$2" "$root" 2>&1)
    case $out in Timeout*) return 1 ;; esac
  done
  return 0
}

# The EXIT trap of the agent launchers: the agent namespace stopped and the
# configuration folder removed (their callers' `agent` and `dir`).
stop_agent() {
  [ -n "$agent" ] && kill -TERM "$agent" 2> /dev/null && wait "$agent" 2> /dev/null
  rm -rf "$dir"
}

# The SNMPv3 users of a lab snmpd configuration: "both" the management
# library's built-in users 1 and 2 and one user per other protocol pair,
# "user2" only built-in user 2.
snmpd_users() {
  if [ "$1" = both ]; then
    echo "createUser Driver MD5 Kq7mWz2vRt9bXn4cLp8s DES Hv3jTy6nQe1wZa5uMd0g"
    echo "createUser md5aes MD5 md5aes-auth AES md5aes-priv"
    echo "createUser shades SHA shades-auth DES shades-priv"
    echo "createUser shaaes SHA shaaes-auth AES shaaes-priv"
    echo "rouser Driver priv"
    echo "rouser md5aes priv"
    echo "rouser shades priv"
    echo "rouser shaaes priv"
  fi
  echo "createUser Vdrivers MD5 Rb8kNf2xVc6qJm9tWs3h DES Gz4pLw7dYe0rTn5vBk1q"
  echo "rouser Vdrivers priv"
}

run_printer() {
  local addresses=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do addresses+=("$1"); shift; done
  shift
  [ $# -ge 4 ] || { echo "usage: netlab.sh --printer ADDRESS/PREFIX... -- DATA OID NAME DESCR [USERS]" >&2; exit 2; }
  local data="$1" objectid="$2" name="$3" descr="$4" users="${5:-both}"
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  local helper="$here/../mgmt/tests/lab/passpersist.py"
  local dir
  dir="$(snmpd_dir)" || exit 1
  {
    snmpd_conf walnut "$objectid" "$name" "$descr"
    for root in .1.3.6.1.2.1.25.2 .1.3.6.1.2.1.25.3 .1.3.6.1.2.1.43 .1.3.6.1.4.1.66604 .1.3.6.1.4.1.66605; do
      echo "pass_persist $root /usr/bin/python3 $helper $data $root"
    done
    # A data file may also give the interfaces' hardware addresses.
    if grep -q '^\.1\.3\.6\.1\.2\.1\.2\.2\.1\.6\.' "$data"; then
      echo "pass_persist .1.3.6.1.2.1.2.2.1.6 /usr/bin/python3 $helper $data .1.3.6.1.2.1.2.2.1.6"
    fi
    snmpd_users "$users"
  } > "$dir/snmpd.conf"
  local first="${addresses[0]%/*}"
  local agent=""
  trap stop_agent EXIT
  trap 'exit 143' TERM INT HUP
  snmpd_command "$dir"
  SNMP_PERSISTENT_DIR="$dir" MIBS="" bash "${BASH_SOURCE[0]}" --agent "${addresses[@]}" -- "${snmpd_cmd[@]}" \
    > /dev/null 2>&1 &
  agent=$!
  if pel_wait 120 "$agent" "the printer agent at $first" \
       snmpget -v1 -c walnut -t 0.2 -r 0 "$first" 1.3.6.1.2.1.1.2.0 > /dev/null 2>&1 &&
     pel_wait 120 "$agent" "the printer agent's table helpers" pass_persist_started walnut "$first" "$dir/snmpd.conf"; then
    echo ready
    wait "$agent"
    exit $?
  fi
  cat "$dir/snmpd.log" >&2
  exit 1
}

# Inside an agent namespace: snmpd answers a request from the address it
# was sent to, and a host drops an answer that comes from a broadcast
# address, so a printer served by snmpd would not be found by a search sent
# to its subnet's broadcast. Such requests become requests to the agent's
# own address of that subnet before they are routed (stateless, so the
# answer keeps that address). Without nft the broadcast goes unanswered.
snmpd_broadcast_as_unicast() {
  command -v nft > /dev/null || { echo "netlab: no nft: snmpd will not answer subnet broadcasts" >&2; return 0; }
  local rules="" seen=" " address prefix a b c d n brd
  while IFS=/ read -r address prefix; do
    [ "$prefix" -lt 31 ] || continue
    IFS=. read -r a b c d <<< "$address"
    n=$(( ((a << 24) | (b << 16) | (c << 8) | d) | ((1 << (32 - prefix)) - 1) ))
    brd="$((n >> 24 & 255)).$((n >> 16 & 255)).$((n >> 8 & 255)).$((n & 255))"
    case $seen in *" $brd "*) continue ;; esac
    seen="$seen$brd "
    rules="${rules}add rule ip pellab broadcast ip daddr $brd udp dport 161 notrack ip daddr set $address
"
  done < <(ip -4 -o addr show dev eth0 | awk '{ print $4 }')
  [ -n "$rules" ] || return 0
  printf 'add table ip pellab\nadd chain ip pellab broadcast { type filter hook prerouting priority -300; }\n%s' \
    "$rules" | nft -f - || echo "netlab: nft refused the broadcast rules: snmpd will not answer subnet broadcasts" >&2
}

# Second stage of --fakeprinter, inside the agent namespace: snmpd in the
# background, the fake printer in the foreground, both stopped together.
run_fake_inside() {
  local dir="$1" fixture="$2" state="$3"
  shift 3
  local here snmpd="" fake=""
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  stop_inside() {
    [ -n "$fake" ] && kill -TERM "$fake" 2> /dev/null && wait "$fake" 2> /dev/null
    [ -n "$snmpd" ] && kill -TERM "$snmpd" 2> /dev/null && wait "$snmpd" 2> /dev/null
  }
  trap stop_inside EXIT
  trap 'exit 143' TERM INT HUP
  if [ -e "$dir/snmpd.conf" ]; then
    snmpd_broadcast_as_unicast
    snmpd_command "$dir"
    SNMP_PERSISTENT_DIR="$dir" MIBS="" "${snmpd_cmd[@]}" > /dev/null 2>&1 &
    snmpd=$!
  else
    set -- --snmp-responder "$@"
  fi
  /usr/bin/python3 "$here/../setup/tests/lab/fakeprinter.py" "$fixture" "$state" "$@" > /dev/null &
  fake=$!
  wait "$fake"
  local rc=$?
  fake=""
  exit $rc
}

run_fakeprinter() {
  [ $# -ge 2 ] || { echo "usage: netlab.sh --fakeprinter FIXTURE STATEDIR [--usb DIR]" >&2; exit 2; }
  local fixture="$1" state="$2"
  shift 2
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  local script="$here/../setup/tests/lab/fakeprinter.py"
  local addresses=() snmp=()
  mapfile -t addresses < <(/usr/bin/python3 "$script" --addresses "$fixture") || exit 1
  mapfile -t snmp < <(/usr/bin/python3 "$script" --snmp "$fixture") || exit 1
  [ ${#addresses[@]} -ge 1 ] && [ ${#snmp[@]} -eq 4 ] || { echo "netlab: bad fixture $fixture" >&2; exit 1; }
  local names=()
  mapfile -t names < <(/usr/bin/python3 "$script" --printers "$fixture") || exit 1
  mkdir -p "$state" || exit 1
  rm -f "$state/ready"
  local dir
  dir="$(snmpd_dir)" || exit 1
  if [ ${#names[@]} -eq 1 ]; then
    {
      snmpd_conf "${snmp[@]}"
      echo "pass_persist .1.3.6.1.2.1.2.2.1.6 /usr/bin/python3 $script --mac-pass $fixture $state ${names[0]}"
    } > "$dir/snmpd.conf"
  fi
  local first="${addresses[0]%/*}"
  local agent=""
  trap stop_agent EXIT
  trap 'exit 143' TERM INT HUP
  bash "${BASH_SOURCE[0]}" --agent "${addresses[@]}" -- \
    bash "${BASH_SOURCE[0]}" --fakeprinter-inside "$dir" "$fixture" "$state" "$@" &
  agent=$!
  # The fake gives up itself when its own snmpd does not start (and then
  # the agent ends): this wait must outlast that one.
  # The fake gives up itself when its own snmpd does not start (and then
  # the agent ends): this wait must outlast that one.
  answers() {
    [ -e "$state/ready" ] &&
      snmpget -v1 -c "${snmp[0]}" -t 0.2 -r 0 "$first" 1.3.6.1.2.1.1.2.0 > /dev/null 2>&1 &&
      { [ ! -e "$dir/snmpd.conf" ] || pass_persist_started "${snmp[0]}" "$first" "$dir/snmpd.conf"; }
  }
  if pel_wait 180 "$agent" "the fake printer at $first" answers; then
    echo ready
    wait "$agent"
    exit $?
  fi
  cat "$dir/snmpd.log" >&2 2> /dev/null
  exit 1
}

if [ "${1:-}" = "--snmpd-users" ]; then
  snmpd_users "${2:-both}"
  exit 0
fi

if [ "${1:-}" = "--fakeprinter-inside" ]; then
  shift
  run_fake_inside "$@"
fi

if [ "${1:-}" = "--fakeprinter" ]; then
  shift
  run_fakeprinter "$@"
fi

if [ "${1:-}" = "--printer" ]; then
  shift
  run_printer "$@"
fi

if [ "${1:-}" = "--agent" ]; then
  shift
  run_agent "$@"
fi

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
