#!/bin/bash
# polkit_lab.sh RUNNER ROOT LIBDIR WORK ALLOWED: runs a setup disk's runner
# as "nobody" where a real polkitd on a private D-Bus system bus allows user
# ALLOWED to run the disk's setup program as root through pkexec, and
# nothing else. All of it lives in a mount and PID namespace of its own: the bus
# socket, the polkit rules, the machine root (ROOT over /var/lib/pelprint,
# since pkexec clears PEL_ROOT) and a loader cache that finds the
# platform's libraries in LIBDIR (pkexec clears LD_LIBRARY_PATH); every
# process ends with the namespace. Prints "status N" with the runner's exit
# status; exits 77 saying why where the lab cannot be made.
set -u
runner=$1 root=$2 libdir=$3 work=$4 allowed=$5
skip() { echo "polkit lab: $1"; exit 77; }

if [ -z "${POLKIT_LAB_INSIDE:-}" ]; then
  [ "$(id -u)" = 0 ] || skip "needs root to make its namespaces"
  for tool in /usr/bin/pkexec /usr/lib/polkit-1/polkitd /usr/bin/dbus-daemon /usr/bin/dbus-send /sbin/ldconfig \
              /usr/bin/setpriv; do
    [ -x "$tool" ] || skip "$tool is not installed"
  done
  [ -u /usr/bin/pkexec ] || skip "/usr/bin/pkexec is not setuid"
  for dir in /run/dbus /etc/polkit-1/rules.d /usr/share/polkit-1/rules.d /var/lib/pelprint; do
    [ -d "$dir" ] || skip "$dir is missing"
  done
  unshare --mount --pid --fork --mount-proc true 2> /dev/null || skip "no mount and PID namespace can be made"
  mkdir -p "$work"
  POLKIT_LAB_INSIDE=1 exec unshare --mount --pid --fork --mount-proc --propagation private /bin/bash "$0" "$@"
fi

set -e
# shellcheck source=../../../scripts/wait.sh
. "$(cd "$(dirname "$0")/../../.." && pwd)/scripts/wait.sh"
program=$(dirname "$runner")/LuInst/setup
case $program$allowed in *'"'* | *\\*) echo "polkit lab: a name the rule cannot hold: $program $allowed" >&2; exit 1 ;; esac

# Only this namespace sees these mounts.
mount -t tmpfs -o mode=0755 polkitlab /run/dbus
mount -t tmpfs -o mode=0755 polkitlab /etc/polkit-1/rules.d
mount -t tmpfs -o mode=0755 polkitlab /usr/share/polkit-1/rules.d
mount --bind "$root" /var/lib/pelprint
{ cat /etc/ld.so.conf; echo "$libdir"; } > "$work/ld.so.conf"
/sbin/ldconfig -X -f "$work/ld.so.conf" -C "$work/ld.so.cache"
mount --bind "$work/ld.so.cache" /etc/ld.so.cache

# The one rule: ALLOWED may run exactly the disk's setup program.
cat > /etc/polkit-1/rules.d/10-setupdisk-lab.rules << RULE
polkit.addRule(function(action, subject) {
  if (action.id == "org.freedesktop.policykit.exec" && subject.user == "$allowed" &&
      action.lookup("program") == "$program")
    return polkit.Result.YES;
});
RULE

cat > "$work/bus.conf" << 'BUS'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
BUS
/usr/bin/dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile --nosyslog &
bus=$!
# polkitd gives up at once when the bus does not answer yet: it starts only
# once the bus answers, as long as the bus runs (the bound ends a lost run).
bus_answers() {
  /usr/bin/dbus-send --system --reply-timeout=1000 --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetId > /dev/null 2>&1
}
pel_wait 300 "$bus" "the private system bus" bus_answers || { echo "polkit lab: the bus did not start" >&2; exit 1; }
/usr/lib/polkit-1/polkitd --no-debug > "$work/polkitd.log" 2>&1 &
polkitd=$!
# Until polkitd owns its name on the bus, as long as it runs: a loaded
# machine takes many seconds to start its rules engine. The bound only ends
# a lost run.
owned() {
  timeout 5 /usr/bin/dbus-send --system --reply-timeout=1000 --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.PolicyKit1 2> /dev/null | grep -q "boolean true"
}
pel_wait 300 "$polkitd" "polkitd on the bus" owned || { cat "$work/polkitd.log" >&2; echo "polkit lab: polkitd did not start" >&2; exit 1; }

# The runner's parent must not be this namespace's first process, which
# pkexec takes for a parent that is gone.
set +e
/bin/bash -c '/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups -- "$1"; echo "status $?"' lab "$runner"
