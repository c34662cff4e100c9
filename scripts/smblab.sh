#!/usr/bin/env bash
# The network tree's SMB peer: smbd in an agent namespace of netlab.sh with a
# generated configuration: guest access, one printer share "lab-printer" and
# one folder share "lab-files" with subfolders, one unlisted share
# "lab-slow" (folders "empty" and "full\inner") that holds every connection a
# second before serving it, all its state in a temporary folder. Inside a lab namespace only (netlab.sh sets PEL_NETLAB=1).
#
#   smblab.sh [ADDRESS/PREFIX]      (default 192.0.2.20/24)
#
# Prints "ready" once the server answers on port 445, and runs until
# SIGTERM, which stops smbd and removes the state folder.
#
#   smblab.sh --run COMMAND [ARGS...]
#
# Starts the peer at 192.0.2.20, runs COMMAND with PEL_SMBLAB=192.0.2.20 and
# PEL_SMBLAB_PIDFILE (smbd's pid file, to pause the peer mid-test), and
# stops the peer; exits with COMMAND's code.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wait.sh
. "$here/wait.sh"
run=()
if [ "${1:-}" = --run ]; then
  shift
  run=("$@")
  set --
fi
address=${1:-192.0.2.20/24}
ip=${address%/*}
[ "${PEL_NETLAB:-}" = 1 ] || { echo "smblab: runs only inside a lab namespace (netlab.sh)" >&2; exit 2; }
smbd=$(command -v smbd || ls /usr/sbin/smbd 2>/dev/null) || { echo "smblab: smbd is not installed" >&2; exit 77; }
state=$(mktemp -d "${TMPDIR:-/tmp}/smblab.XXXXXX")
# The guest (nobody) reads the shares inside it: where the temporary folder
# lies in one nobody cannot enter, the state goes under /tmp instead.
chmod 755 "$state"
if command -v runuser > /dev/null && ! runuser -u nobody -- test -x "$state" 2> /dev/null; then
  rmdir "$state"
  state=$(mktemp -d /tmp/smblab.XXXXXX)
  chmod 755 "$state"
fi
mkdir -p "$state"/{lock,state,cache,private,run,ncalrpc,spool,files/alpha,files/beta/deep,files/gamma}
mkdir -p "$state"/slow/{empty,full/inner}
echo "a file, not a folder" > "$state/files/readme.txt"
chmod 1777 "$state/spool"
chmod -R a+rX "$state/files" "$state/slow"
sleep=$(command -v sleep)
cat > "$state/smb.conf" << CONF
[global]
  workgroup = PELLAB
  netbios name = PELLABSMB
  server role = standalone server
  security = user
  map to guest = Bad User
  guest account = nobody
  interfaces = $ip
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  server min protocol = SMB2
  lock directory = $state/lock
  state directory = $state/state
  cache directory = $state/cache
  private dir = $state/private
  pid directory = $state/run
  ncalrpc dir = $state/ncalrpc
  log file = $state/log.%m
  log level = 1
  load printers = no
  printcap name = /dev/null
  printing = bsd
  disable spoolss = yes

[lab-printer]
  path = $state/spool
  printable = yes
  guest ok = yes
  print command = rm -f %s

[lab-files]
  path = $state/files
  guest ok = yes
  read only = yes

# Left out of the share list: a peer that is slow on purpose, every
# connection to it held a second at the server before it is served.
[lab-slow]
  path = $state/slow
  guest ok = yes
  read only = yes
  browseable = no
  root preexec = $sleep 1
CONF
agent=""
keeper=""
cleanup() {
  [ -n "$keeper" ] && kill -TERM "$keeper" 2> /dev/null && wait "$keeper" 2> /dev/null
  [ -n "$agent" ] && kill -TERM "$agent" 2> /dev/null && wait "$agent" 2> /dev/null
  # smbd starts its RPC helpers on demand and they outlive it: ours end by
  # the ids in their pid files.
  local f p
  for f in "$state"/run/*.pid; do
    [ -f "$f" ] || continue
    p=$(cat "$f" 2> /dev/null)
    case "$p" in ''|*[!0-9]*) continue ;; esac
    kill -TERM "$p" 2> /dev/null
  done
  for f in "$state"/run/*.pid; do
    [ -f "$f" ] || continue
    p=$(cat "$f" 2> /dev/null)
    case "$p" in ''|*[!0-9]*) continue ;; esac
    pel_wait 10 - "smbd helper $p to end" pel_ended "$p"
  done
  rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
# smbd leads a process group of its own: at its end it stops that group (its
# RPC helpers), which must not be this script's.
bash "$here/netlab.sh" --agent "$address" -- "$smbd" --foreground --debug-stdout \
  --configfile="$state/smb.conf" > "$state/smbd.out" 2>&1 &
agent=$!
# Ready once the port answers and a share listing has been served: the
# first one starts smbd's RPC helpers on demand, which under load takes
# longer than a client's time-out.
listed() { timeout 20 smbclient -N -L "//$ip" > /dev/null 2>&1; }
warm() {
  command -v smbclient > /dev/null || return 0
  pel_wait 120 "$agent" "a share listing from $ip" listed
}
port_open() { (exec 3<> "/dev/tcp/$ip/445") 2> /dev/null; }
pel_wait 120 "$agent" "smbd on $ip:445" port_open || {
  echo "smblab: smbd did not answer on $ip:445" >&2
  cat "$state/smbd.out" >&2
  exit 1
}
warm || { echo "smblab: smbd served no share listing on $ip:" >&2; cat "$state/smbd.out" >&2; exit 1; }
# smbd's RPC helpers end after a minute or so without a listing, and their
# start again under load outlasts a client's 5 s: a listing every 10 s keeps
# them up while the lab lasts.
if command -v smbclient > /dev/null; then
  (while sleep 10; do listed; done) < /dev/null > /dev/null 2>&1 &
  keeper=$!
fi
if [ ${#run[@]} -gt 0 ]; then
  PEL_SMBLAB=$ip PEL_SMBLAB_PIDFILE=$state/run/smbd.pid "${run[@]}"
  exit $?
fi
echo ready
wait "$agent"
exit $?
