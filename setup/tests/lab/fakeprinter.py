#!/usr/bin/python3
"""The installer lab's fake printer: the device side of PJL, LPD, WS-Discovery
and the USB printer class for one or many printers of a JSON fixture.

    fakeprinter.py FIXTURE STATEDIR [--dev IFACE] [--usb DIR] [--snmp-responder]
                                    [--bind ADDRESS]
    fakeprinter.py --addresses FIXTURE       the address/prefix of every printer
    fakeprinter.py --printers FIXTURE        the printers' names
    fakeprinter.py --snmp FIXTURE            community, sysObjectID, sysName and
                                             sysDescr of the first printer, a line each
    fakeprinter.py --mac-pass FIXTURE STATEDIR NAME
                                             snmpd pass_persist helper for
                                             ifPhysAddress.1 (the MAC, or the
                                             control file's "mac")

Runs as root inside a lab agent namespace (scripts/netlab.sh --fakeprinter)
whose interface IFACE (default eth0) holds the printers' addresses. Each
printer listens on TCP 9100 (PJL requests and raw jobs), TCP 515 (LPD, RFC
1179 receive job), UDP 3702 (WS-Discovery) and TCP 5357 (WS-Transfer Get of
its metadata); the sockets are bound to the wildcard address and a
connection belongs to the printer holding its local address. With --usb DIR
each printer with a "usb" entry also gets a pty as its device file
(DIR/dev/usb/lpN, a link to the pty) and a sysfs tree under DIR/sys for
PEL_SYSFS_ROOT=DIR/sys and PEL_DEV_ROOT=DIR.

With --bind ADDRESS (an IPv4 address, for a host without network
namespaces: a loopback address) TCP and SNMP listen on that address alone
and WS-Discovery is not played; nothing else on the host is answered.

With --snmp-responder it also answers SNMP v1 and v2c GET on UDP 161 in
place of snmpd, per address: sysObjectID, sysName, sysDescr,
ifPhysAddress.1, hrDeviceType.1 (a printer) and hrDeviceDescr.1 (maker and
model) of the printer holding the address the request went to; a
request to a broadcast or multicast address is answered by every printer of
its family, each from its own address. The community is the printer's. A
printer whose fixture names "snmp_data" (a file of the lab printer agent's
"OID TYPE VALUE" lines beside the fixture) gets an snmpd of its own on a
loopback port, which answers everything else sent to it: its option objects
(GET and GETNEXT) and SNMPv3 with the management library's built-in users.

A printer that restarts (REBOOT) leaves the network and the USB bus until it
is back: its device file goes and its pty is closed. Once restarted after
SETWLPARAMS it is on its wireless link and reports its wireless MAC as
ifPhysAddress.1.

FIXTURE is {"printers": [PRINTER...]}; a PRINTER has "name", "addresses"
(address/prefix texts), "mac" and "model" (INFO ID's text), and may have
"uuid", "sysObjectID", "sysName", "sysDescr", "manufacturer", "community"
(default "walnut"), "snmp_data", "lpd_queues" (default ["lp"]), "reboot_seconds"
(default 2), "wsd" (default true: false leaves WS-Discovery and metadata
unanswered), "wsd_prefixes" (true: its WS-Discovery messages and metadata
use other namespace prefixes and a default namespace), "wsd_xaddrs" (the
XAddrs it gives instead of its own), "usb" ({"lp",
"port", "ieee1284_id", "idVendor", "idProduct",
"serial", "product"}) and "pjl": {"setup", "options", "wlmac", "status",
"variables" (DINQUIRE's), "tcpip" (IWATCPIP keys over those the addresses
give), "access_points", "prewl_start"}.

STATEDIR/jobs/NAME/NNNN.data holds each job's bytes as received and
NNNN.meta its metadata line (JSON), written once the data is whole.
STATEDIR/control/NAME.json, read at each request, sets the printer's faults
(see FAULTS). STATEDIR/state/NAME.json shows its PJL state after each change,
wireless secrets left out. STATEDIR/pjl/NAME.log has each PJL line received,
one a line, with the values of PASSPHRASE and WEPKEY masked. STATEDIR/ready
appears once everything listens.
"""
import collections
import hashlib
import io
import ipaddress
import json
import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import tty
import uuid
import xml.etree.ElementTree as ET

UEL = b"\x1b%-12345X"
# A job larger than this is cut off and marked so: the lab's disk is shared.
MAX_JOB_BYTES = 512 << 20
# Control and data file sizes an LPD client announces are checked against it
# before anything is read.
MAX_LPD_CONTROL = 64 << 10
# A PJL request is read whole before it is answered; beyond this it is a job.
MAX_REQUEST = 64 << 10

FAULTS = {
    "silent": "reads requests and never answers",
    "wrong_echo": "echoes another command",
    "one_byte": "sends each reply byte as a segment of its own",
    "no_form_feed": "leaves out the reply's form feed",
    "early_close": "closes half-way through the reply",
    "delay": "seconds to wait before each reply",
    "model": "the model INFO ID and WS-Discovery report instead",
    "mac": "the MAC reported instead (WLMACADDRESS, SNMP, WS-Discovery)",
    "vanish_at": "a request text (a PJL line, or the beginning of an SNMP object identifier asked, "
                 "dotted) at which the printer drops its addresses; without return_after it "
                 "comes back once the control file no longer names it",
    "return_after": "seconds after which a vanished printer comes back",
    "v3_only": "leaves SNMP v1 and v2c requests unanswered (SNMPv3 still answers, with an SNMP backend)",
}

WSA = "http://schemas.xmlsoap.org/ws/2004/08/addressing"
WSD = "http://schemas.xmlsoap.org/ws/2005/04/discovery"
WSDP = "http://schemas.xmlsoap.org/ws/2006/02/devprof"
WPRT = "http://schemas.microsoft.com/windows/2006/08/wdp/print"
WSX = "http://schemas.xmlsoap.org/ws/2004/09/mex"
SOAP = "http://www.w3.org/2003/05/soap-envelope"
WST_GET = "http://schemas.xmlsoap.org/ws/2004/09/transfer/Get"
WSD_TO = "urn:schemas-xmlsoap-org:ws:2005:04:discovery"
WSA_ANON = "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous"
MCAST4 = "239.255.255.250"
MCAST6 = "ff02::c"


def log(text):
    print("fakeprinter: " + text, file=sys.stderr, flush=True)


def load_fixture(path):
    try:
        with open(path, encoding="utf-8") as f:
            fixture = json.load(f)
        return check_fixture(fixture)
    except (ValueError, KeyError, TypeError, AttributeError) as e:
        raise ValueError("bad fixture %s: %s" % (path, e)) from None


def check_fixture(fixture):
    printers = fixture.get("printers") if isinstance(fixture, dict) else None
    if not isinstance(printers, list) or not printers:
        raise ValueError("the fixture names no printers")
    names = set()
    for p in printers:
        for key in ("name", "addresses", "mac", "model"):
            if key not in p:
                raise ValueError("printer %r lacks %r" % (p.get("name"), key))
        if not re.fullmatch(r"[A-Za-z0-9_-]{1,40}", p["name"]) or p["name"] in names:
            raise ValueError("bad or repeated printer name %r" % p["name"])
        names.add(p["name"])
        for a in p["addresses"]:
            ipaddress.ip_interface(a)
        mac_bytes(p["mac"])
    return printers


def mac_bytes(text):
    digits = re.sub(r"[^0-9A-Fa-f]", "", text)
    if len(digits) != 12:
        raise ValueError("not a MAC: %r" % text)
    return bytes.fromhex(digits)


def plain(address):
    """The address without an IPv4-mapped prefix or zone."""
    a = address.split("%")[0]
    if a.startswith("::ffff:") and "." in a:
        a = a[7:]
    return a


class Printer:
    """One printer's PJL state and its files."""

    def __init__(self, fixture, state_dir, dev):
        self.fixture = fixture
        self.name = fixture["name"]
        self.state_dir = state_dir
        self.dev = dev
        self.lock = threading.RLock()
        self.addresses = list(fixture["addresses"])
        self.present = True
        # Restarting: gone from the network and from USB until it is back.
        self.restarting = False
        # Its network face after the last restart: the wireless interface
        # once it has joined a wireless network, else the wired one.
        self.on_wireless = False
        self.usb_port = None
        self.uuid = fixture.get("uuid") or str(uuid.uuid5(uuid.NAMESPACE_DNS, self.name + ".lab"))
        self.metadata_version = 1
        self.jobs = 0
        self.boots = 0
        self.reset_pjl()
        os.makedirs(os.path.join(state_dir, "jobs", self.name), exist_ok=True)
        os.makedirs(os.path.join(state_dir, "control"), exist_ok=True)
        os.makedirs(os.path.join(state_dir, "state"), exist_ok=True)
        os.makedirs(os.path.join(state_dir, "pjl"), exist_ok=True)
        self.save_state()

    def reset_pjl(self):
        pjl = self.fixture.get("pjl", {})
        self.variables = dict(pjl.get("variables", {}))
        self.setup = pjl.get("setup", "ENABLE")
        self.options = list(pjl.get("options", ["MPC", "WLAN"]))
        self.wlmac = pjl.get("wlmac", self.fixture["mac"])
        self.status = dict(pjl.get("status", {"CODE": "10001", "DISPLAY": "\"Ready\"", "ONLINE": "TRUE"}))
        self.access_points = list(pjl.get("access_points", []))
        self.prewl_start = str(pjl.get("prewl_start", "0"))
        self.prewl = {"connectstatus": "0", "errorstatus": "0"}
        self.tcpip = self.tcpip_from_addresses()
        self.wireless = {}
        self.joining_wireless = False
        self.pending = {}

    def tcpip_from_addresses(self):
        keys = {"VSSTACKMODE": "IPV4", "IPMODE": "MANUAL", "IPADDRESS": "00000000", "SNMADDRESS": "00000000",
                "GTWADDRESS": "00000000", "VSMANUAL": "OFF",
                "VSIPADDRESS": "0000:0000:0000:0000:0000:0000:0000:0000/0",
                "VSGTWADDRESS": "0000:0000:0000:0000:0000:0000:0000:0000", "VSAUTOLINKLOCAL": "::",
                "VSAUTOGTWADDRESS": "::"}
        v4 = v6 = None
        for a in self.addresses:
            i = ipaddress.ip_interface(a)
            if i.version == 4 and v4 is None:
                v4 = i
            elif i.version == 6 and v6 is None:
                v6 = i
        if v4:
            keys["IPADDRESS"] = "%08X" % int(v4.ip)
            keys["SNMADDRESS"] = "%08X" % int(v4.network.netmask)
        if v6:
            keys["VSMANUAL"] = "ON"
            keys["VSIPADDRESS"] = "%s/%d" % (v6.ip.exploded.upper(), v6.network.prefixlen)
        keys["VSSTACKMODE"] = "DUAL" if v4 and v6 else ("IPV6" if v6 else "IPV4")
        keys.update(self.fixture.get("pjl", {}).get("tcpip", {}))
        return keys

    def control(self):
        path = os.path.join(self.state_dir, "control", self.name + ".json")
        try:
            with open(path, encoding="utf-8") as f:
                value = json.load(f)
        except FileNotFoundError:
            return {}
        except (OSError, ValueError) as e:
            log("%s: control file ignored: %s" % (path, e))
            return {}
        if not isinstance(value, dict) or not set(value) <= set(FAULTS):
            log("%s: control file ignored: not an object of %s" % (path, ", ".join(sorted(FAULTS))))
            return {}
        return value

    def mac(self):
        return self.control().get("mac") or self.fixture["mac"]

    def network_mac(self):
        """The MAC of the interface the printer is reached on."""
        with self.lock:
            wireless = self.on_wireless
        return self.control().get("mac") or (self.wlmac if wireless else self.fixture["mac"])

    def model(self):
        return self.control().get("model") or self.fixture["model"]

    def save_state(self):
        with self.lock:
            state = {"addresses": self.addresses, "present": self.present, "variables": self.variables,
                     "tcpip": self.tcpip, "pending_tcpip": self.pending,
                     # Keys and pass phrases are never written out.
                     "wireless": {k: v for k, v in self.wireless.items() if k not in ("PASSPHRASE", "WEPKEY")},
                     "wireless_secret_set": any(k in self.wireless for k in ("PASSPHRASE", "WEPKEY")),
                     "prewl": self.prewl, "jobs": self.jobs, "uuid": self.uuid, "boots": self.boots,
                     "on_wireless": self.on_wireless, "network_mac": self.wlmac if self.on_wireless
                     else self.fixture["mac"]}
        path = os.path.join(self.state_dir, "state", self.name + ".json")
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(state, f, indent=1, sort_keys=True)
        os.replace(path + ".tmp", path)

    # Jobs -----------------------------------------------------------------

    def new_job(self):
        with self.lock:
            self.jobs += 1
            number = self.jobs
        return Job(self, number)

    # PJL ------------------------------------------------------------------

    def log_pjl(self, lines):
        masked = [re.sub(r'((?:PASSPHRASE|WEPKEY)\s*=\s*)("[^"]*"|\S+)', r'\1***', l, flags=re.I) for l in lines]
        with self.lock, open(os.path.join(self.state_dir, "pjl", self.name + ".log"), "a", encoding="utf-8") as f:
            f.write("".join(m + "\n" for m in masked))

    def answer(self, line):
        """The answer lines of one inquiry, or None for a command that
        changes state or is not known (those get no reply)."""
        words = line.split()
        verb = words[1].upper() if len(words) > 1 else ""
        arg = words[2].upper() if len(words) > 2 else ""
        with self.lock:
            if verb == "ECHO":
                return []
            if verb == "INFO":
                if arg == "ID":
                    return ['"%s"' % self.model()]
                if arg == "STATUS":
                    return ["%s=%s" % kv for kv in self.status.items()]
                if arg == "IWASETUP":
                    return ["SETUP=" + self.setup]
                if arg == "IWATCPIP":
                    out = ["%s=%s" % kv for kv in self.tcpip.items()]
                    if self.wireless:
                        out += ["WL%s=%s" % kv for kv in self.tcpip.items()]
                    return out
                if arg == "IWAOPTIONS":
                    return list(self.options)
                if arg == "WLMACADDRESS":
                    return [re.sub(r"[^0-9A-Fa-f]", "", self.control().get("mac") or self.wlmac).upper()]
                return ["?"]
            if verb in ("DINQUIRE", "INQUIRE"):
                return [self.variables.get(arg, "?")]
            if verb == "IWAWLSERCHRESULTGET":
                out = ["DATASTATUS=1", "FINDDATANUM=%d" % len(self.access_points)]
                for n, ap in enumerate(self.access_points):
                    out.append('DATA %d SSID="%s"' % (n, ap.get("SSID", "")))
                    for field in ("Encryption Mode", "Link Quality", "Channel"):
                        if field in ap:
                            out.append("DATA %d %s=%s" % (n, field, ap[field]))
                return out
            if verb == "SETPREWLPARAMSSTART":
                self.prewl = {"connectstatus": "1", "errorstatus": "0"}
                return [self.prewl_start]
            if verb == "PREWLPARAMSSTATUSGET":
                return ["%s=%s" % kv for kv in self.prewl.items()]
            if verb == "PREWLPARAMSSTATUSCLEAR":
                self.prewl = {"connectstatus": "0", "errorstatus": "0"}
                return ["0"]
        return None

    def apply(self, line):
        """Carries out a command that changes state; True for REBOOT."""
        words = line.split(None, 2)
        verb = words[1].upper() if len(words) > 1 else ""
        rest = words[2] if len(words) > 2 else ""
        with self.lock:
            if verb == "IWASETTCPIP":
                self.pending.update(settings(rest))
            elif verb == "SETWLPARAMS":
                values = settings(rest)
                # Wireless IP keys go with the wired ones here: the lab has one link.
                self.wireless.update({k: v for k, v in values.items() if k not in self.tcpip})
                self.pending.update({k: v for k, v in values.items() if k in self.tcpip})
                # At its next restart it joins the network named.
                self.joining_wireless = True
            elif verb in ("SETPREWLPARAMSSSID", "SETPREWLPARAMSSECURITY"):
                self.wireless.update(settings(rest))
            elif verb == "DEFAULT":
                for k, v in settings(rest).items():
                    self.variables[k] = v
            elif verb == "NVMINIT":
                if rest.strip().upper() == "FAXSAVE":
                    # FAX_SET_..._SAVE and IWAFAXFUNCSAVE (no underscore) take effect.
                    for k in [k for k in self.variables if k.endswith("SAVE")]:
                        self.variables[re.sub("_?SAVE$", "", k)] = self.variables.pop(k)
                else:
                    self.reset_pjl()
            elif verb == "REBOOT":
                return True
            else:
                return False
        self.save_state()
        return False

    def addresses_after_reboot(self):
        """The addresses the pending IP settings give; the old ones where
        they leave a family as it was, or where they make no address."""
        try:
            return self.new_addresses()
        except ValueError as e:
            log("%s: bad IP settings kept out: %s" % (self.name, e))
            with self.lock:
                for key in [k for k in self.pending if k in ("IPADDRESS", "SNMADDRESS", "VSIPADDRESS")]:
                    del self.pending[key]
                return list(self.addresses)

    def new_addresses(self):
        with self.lock:
            s = dict(self.tcpip)
            s.update(self.pending)
            old4 = [a for a in self.addresses if ipaddress.ip_interface(a).version == 4]
            old6 = [a for a in self.addresses if ipaddress.ip_interface(a).version == 6]
            new4, new6 = old4, old6
            if "IPADDRESS" in self.pending and s.get("IPMODE", "").upper() == "MANUAL":
                ip = ipaddress.IPv4Address(int(s["IPADDRESS"], 16))
                mask = ipaddress.IPv4Address(int(s.get("SNMADDRESS", "FFFFFF00"), 16))
                prefix = ipaddress.IPv4Network("0.0.0.0/%s" % mask).prefixlen
                new4 = ["%s/%d" % (ip, prefix)]
            if "VSIPADDRESS" in self.pending and s.get("VSMANUAL", "").upper() == "ON":
                text = s["VSIPADDRESS"].strip('"')
                i = ipaddress.ip_interface(text)
                if int(i.ip) != 0:
                    new6 = ["%s/%d" % (i.ip.compressed, i.network.prefixlen)]
            if "IPMODE" in self.pending and s["IPMODE"].upper() in ("DHCP", "AUTONET"):
                # No DHCP server in the lab: the printer waits without an IPv4 address.
                new4 = []
            stack = s.get("VSSTACKMODE", "DUAL").upper()
            if stack == "IPV4":
                new6 = []
            elif stack == "IPV6":
                new4 = []
            return new4 + new6

    def mark_absent(self):
        with self.lock:
            self.present = False

    def drop_addresses(self):
        with self.lock:
            self.present = False
            gone = list(self.addresses)
        ip_batch("del", gone, self.dev)
        self.save_state()

    def restore_addresses(self, addresses):
        with self.lock:
            self.addresses = list(addresses)
            self.tcpip.update(self.pending)
            self.pending = {}
            fresh = self.tcpip_from_addresses()
            for k in ("IPADDRESS", "SNMADDRESS", "VSIPADDRESS", "VSSTACKMODE"):
                self.tcpip[k] = fresh[k]
            self.present = True
            self.metadata_version += 1
            if self.restarting:
                self.on_wireless = self.joining_wireless
        ip_batch("add", addresses, self.dev)
        if self.restarting and self.usb_port:
            self.usb_port.plug()
        with self.lock:
            self.restarting = False
            self.boots += 1
        self.save_state()


def settings(text):
    """KEY=VALUE pairs of a PJL command's rest, values with their quotes
    taken off."""
    out = {}
    for m in re.finditer(r'([A-Za-z0-9_]+)\s*=\s*("[^"]*"|\S+)', text):
        out[m.group(1).upper()] = m.group(2).strip('"')
    return out


def ip_batch(action, addresses, dev):
    lines = []
    for a in addresses:
        lines.append("addr %s %s dev %s%s\n" % (action, a, dev, " nodad" if ":" in a and action == "add" else ""))
    if lines:
        subprocess.run(["ip", "-force", "-batch", "-"], input="".join(lines).encode(), capture_output=True)


class Job:
    """One job's data file, written as it arrives; its metadata line is
    written when it is whole."""

    def __init__(self, printer, number):
        self.printer = printer
        self.base = os.path.join(printer.state_dir, "jobs", printer.name, "%04d" % number)
        self.file = open(self.base + ".data", "wb")
        self.size = 0
        self.digest = hashlib.sha256()
        self.cut = False

    def write(self, data):
        if self.size + len(data) > MAX_JOB_BYTES:
            data = data[:MAX_JOB_BYTES - self.size]
            self.cut = True
        self.file.write(data)
        self.size += len(data)
        self.digest.update(data)
        return not self.cut

    def finish(self, **meta):
        self.file.close()
        meta.update({"printer": self.printer.name, "bytes": self.size, "sha256": self.digest.hexdigest(),
                     "data": os.path.basename(self.base) + ".data", "time": time.time()})
        if self.cut:
            meta["error"] = "cut off at %d bytes" % MAX_JOB_BYTES
        with open(self.base + ".meta.tmp", "w", encoding="utf-8") as f:
            f.write(json.dumps(meta, sort_keys=True) + "\n")
        os.replace(self.base + ".meta.tmp", self.base + ".meta")
        self.printer.save_state()


def wait_until(seconds, check, process=None):
    """check()'s first true answer, tried every tenth of a second; None once
    `seconds` have passed by the clock or `process` has ended. On a loaded
    machine a count of tries runs out before a slow start is done."""
    deadline = time.monotonic() + seconds
    while True:
        got = check()
        if got:
            return got
        if process is not None and process.poll() is not None:
            return check() or None
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)


def link_local_of(dev):
    def address():
        out = subprocess.run(["ip", "-6", "-o", "addr", "show", "dev", dev, "scope", "link"],
                             capture_output=True, text=True).stdout.split()
        return out[out.index("inet6") + 1].split("/")[0] if "inet6" in out else None
    return wait_until(30, address)


class Lab:
    def __init__(self, printers, state_dir, dev):
        self.link_local = link_local_of(dev)
        self.printers = [Printer(p, state_dir, dev) for p in printers]
        self.state_dir = state_dir
        self.dev = dev
        self.wsd = None

    def by_address(self, address):
        a = plain(address)
        for p in self.printers:
            with p.lock:
                if any(ipaddress.ip_interface(x).ip == ipaddress.ip_address(a) for x in p.addresses):
                    return p
        # The link-local address is the interface's: it names a lone printer.
        if len(self.printers) == 1 and self.link_local and ipaddress.ip_address(a) == ipaddress.ip_address(self.link_local):
            return self.printers[0]
        return None

    def vanish(self, printer, seconds, new_addresses=None, restart=False):
        """Drops the printer's addresses; brings back new_addresses (or the
        old ones) after `seconds`, or when seconds is None once its control
        file no longer has it vanish. A restart also takes its USB device
        away meanwhile, as a printer that reboots leaves the bus."""
        old = list(printer.addresses)
        if restart:
            with printer.lock:
                printer.restarting = True
            if printer.usb_port:
                printer.usb_port.unplug()
        if self.wsd:
            self.wsd.bye(printer, printer.mark_absent)
        printer.drop_addresses()

        def back():
            if seconds is None:
                # Tests that look at the gap end it themselves.
                while printer.control().get("vanish_at"):
                    time.sleep(0.05)
            else:
                time.sleep(seconds)
            printer.restore_addresses(new_addresses if new_addresses is not None else old)
            if self.wsd:
                self.wsd.hello(printer)
        threading.Thread(target=back, daemon=True).start()


# PJL framing ---------------------------------------------------------------

def classify(buffer):
    """("request", lines, rest) for a whole UEL-framed request of PJL lines,
    ("job",) when the data is a job, ("more",) when it cannot yet tell."""
    n = min(len(buffer), len(UEL))
    if buffer[:n] != UEL[:n]:
        return ("job",)
    if len(buffer) < len(UEL):
        return ("more",)
    end = buffer.find(UEL, len(UEL))
    body = buffer[len(UEL):end if end >= 0 else len(buffer)]
    lines = body.split(b"\n")
    whole, tail = lines[:-1], lines[-1]
    if end < 0 and UEL.startswith(tail):
        # The closing UEL may be on its way.
        tail = b""
    for line in whole + ([tail] if tail else []):
        text = line.rstrip(b"\r")
        probe = text[:4].upper()
        if not b"@PJL"[:len(probe)] == probe:
            return ("job",)
        if re.match(rb"@PJL\s+(ENTER|JOB)\b", text, re.I):
            return ("job",)
    if end < 0:
        return ("job",) if len(buffer) > MAX_REQUEST else ("more",)
    texts = [l.rstrip(b"\r").decode("latin-1") for l in lines if l.rstrip(b"\r")]
    return ("request", texts, buffer[end + len(UEL):])


def reply_for(printer, lines, control):
    """The reply bytes of one request: a frame per inquiry."""
    out = b""
    for line in lines:
        answer = printer.answer(line)
        if answer is None:
            continue
        echo = line
        if control.get("wrong_echo"):
            echo = "@PJL INFO STATUS" if "INFO STATUS" not in line.upper() else "@PJL INFO ID"
        frame = echo + "\r\n" + "".join(a + "\r\n" for a in answer)
        if not control.get("no_form_feed"):
            frame += "\f"
        out += frame.encode("latin-1")
    return out


class Conversation:
    """One connection's worth of PJL requests and jobs, over a socket or the
    USB pty.

    A request the printer drops (it restarts, vanishes or cuts its reply
    short) ends a TCP connection. The USB side has no connection to end: the
    printer reads one byte stream however often the host opens the device
    file, and cannot tell one opener from the next when a close is followed
    at once by an open. There a dropped request loses what came with it up to
    the next framed request, which is read afresh."""

    def __init__(self, lab, printer, send, via, peer):
        self.lab = lab
        self.printer = printer
        self.send = send
        self.via = via
        self.peer = peer
        self.buffer = b""
        self.job = None
        self.stop = False
        self.skipping = False

    def drop(self):
        """The rest of what the peer sent with the request is lost."""
        if self.via == "usb":
            self.skipping = True
        else:
            self.stop = True

    def feed(self, data):
        if self.job:
            if not self.job.write(data):
                self.stop = True
            return
        self.buffer += data
        while self.buffer and not self.job and not self.stop:
            if self.skipping:
                at = self.buffer.find(UEL)
                if at < 0:
                    # The next request's UEL may be cut at the end.
                    self.buffer = self.buffer[-(len(UEL) - 1):]
                    return
                self.buffer = self.buffer[at:]
                self.skipping = False
            kind = classify(self.buffer)
            if kind[0] == "more":
                return
            if kind[0] == "job":
                self.job = self.printer.new_job()
                data, self.buffer = self.buffer, b""
                if not self.job.write(data):
                    self.stop = True
                return
            _, lines, self.buffer = kind
            self.request(lines)

    def request(self, lines):
        p = self.printer
        if p.restarting:
            # What reaches a restarting printer is lost.
            self.drop()
            return
        control = p.control()
        vanish = control.get("vanish_at")
        if vanish and any(vanish.upper() in line.upper() for line in lines):
            self.lab.vanish(p, control.get("return_after"))
            self.drop()
            return
        p.log_pjl(lines)
        reboot = False
        for line in lines:
            reboot = p.apply(line) or reboot
        reply = b"" if control.get("silent") else reply_for(p, lines, control)
        if reply:
            delay = float(control.get("delay", 0) or 0)
            if delay > 0:
                time.sleep(delay)
            if control.get("early_close"):
                self.send(reply[:max(1, len(reply) // 2)], False)
                self.drop()
                return
            self.send(reply, bool(control.get("one_byte")))
        if reboot:
            p_new = p.addresses_after_reboot()
            self.lab.vanish(p, float(p.fixture.get("reboot_seconds", 2)), p_new, restart=True)
            self.drop()

    def end(self, **meta):
        if self.skipping:
            self.buffer = b""
        if self.job is None and self.buffer:
            # What never became a whole request is a job too.
            self.job = self.printer.new_job()
            self.job.write(self.buffer)
        if self.job:
            self.job.finish(via=self.via, peer=self.peer, **meta)
            self.job = None


def socket_sender(conn):
    def send(data, bytewise):
        try:
            if bytewise:
                conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                for i in range(len(data)):
                    conn.sendall(data[i:i + 1])
                    time.sleep(0.002)
            else:
                conn.sendall(data)
        except OSError:
            pass
    return send


# The one address to listen on (--bind); None: every address.
BIND_ADDRESS = None


def serve_tcp(port, handler):
    if BIND_ADDRESS:
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind((BIND_ADDRESS, port))
    else:
        s = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
        s.bind(("::", port))
    s.listen(64)

    def loop():
        while True:
            try:
                conn, peer = s.accept()
            except OSError as e:
                # Out of descriptors or the like: the listener stays.
                log("accept on %d: %s" % (port, e))
                time.sleep(0.1)
                continue
            threading.Thread(target=handler, args=(conn, peer), daemon=True).start()
    threading.Thread(target=loop, daemon=True).start()
    return s


def handle_9100(lab, conn, peer):
    with conn:
        local = plain(conn.getsockname()[0])
        printer = lab.by_address(local)
        if printer is None:
            return
        talk = Conversation(lab, printer, socket_sender(conn), "9100", plain(peer[0]))
        try:
            while not talk.stop:
                data = conn.recv(65536)
                if not data:
                    break
                talk.feed(data)
        except OSError:
            pass
        talk.end(local=local)
        if printer.control().get("silent"):
            # A silent printer keeps the line until the client gives up.
            try:
                while conn.recv(4096):
                    pass
            except OSError:
                pass


# LPD -----------------------------------------------------------------------

class LpdError(Exception):
    pass


def read_line(conn, limit=1024):
    out = b""
    while not out.endswith(b"\n"):
        c = conn.recv(1)
        if not c:
            raise LpdError("connection closed in a command line")
        out += c
        if len(out) > limit:
            raise LpdError("command line too long")
    return out[:-1]


def read_exact(conn, n, sink):
    while n > 0:
        data = conn.recv(min(n, 65536))
        if not data:
            raise LpdError("connection closed in a file")
        sink(data)
        n -= len(data)


def handle_515(lab, conn, peer):
    with conn:
        local = plain(conn.getsockname()[0])
        printer = lab.by_address(local)
        if printer is None:
            return
        queues = printer.fixture.get("lpd_queues", ["lp"])
        jobs, fields = [], {}
        where = {"via": "lpd", "peer": plain(peer[0]), "local": local}
        try:
            line = read_line(conn)
            if not line or line[0] != 2:
                # Only "receive a printer job" is served; others get a refusal.
                conn.sendall(b"\x01")
                return
            where["queue"] = line[1:].decode("latin-1")
            if where["queue"] not in queues:
                conn.sendall(b"\x01")
                return
            conn.sendall(b"\x00")
            while True:
                try:
                    sub = read_line(conn)
                except LpdError:
                    break
                if not sub:
                    continue
                if sub[0] == 1:
                    # Aborted: what came is kept, marked so.
                    where["aborted"] = True
                    conn.sendall(b"\x00")
                    break
                m = re.fullmatch(rb"(\d{1,12}) (\S{1,255})", sub[1:])
                if sub[0] not in (2, 3) or not m:
                    conn.sendall(b"\x01")
                    break
                count = int(m.group(1))
                # The size is checked before a byte of the file is taken.
                if count > (MAX_LPD_CONTROL if sub[0] == 2 else MAX_JOB_BYTES):
                    conn.sendall(b"\x01")
                    break
                conn.sendall(b"\x00")
                if sub[0] == 2:
                    parts = []
                    read_exact(conn, count, parts.append)
                    fields = control_fields(b"".join(parts))
                else:
                    job = printer.new_job()
                    job.name = m.group(2).decode("latin-1")
                    jobs.append(job)
                    read_exact(conn, count, job.write)
                if conn.recv(1) != b"\x00":
                    raise LpdError("file not ended by a zero byte")
                conn.sendall(b"\x00")
        except (LpdError, OSError) as e:
            log("lpd: %s" % e)
            where["error"] = str(e)
        finally:
            for job in jobs:
                job.finish(file=job.name, **fields, **where)


def control_fields(text):
    names = {"H": "host", "P": "user", "J": "title", "N": "name", "C": "class", "L": "banner"}
    fields = {}
    for line in text.decode("latin-1").split("\n"):
        if line and line[0] in names:
            fields.setdefault(names[line[0]], line[1:])
    return fields


# WS-Discovery --------------------------------------------------------------

def soap(action, body, relates=None, to=WSA_ANON, extra_header=""):
    relates_xml = "<wsa:RelatesTo>%s</wsa:RelatesTo>" % relates if relates else ""
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="%s" xmlns:wsa="%s" xmlns:wsd="%s" xmlns:wsdp="%s" xmlns:wprt="%s" '
            'xmlns:wsx="%s"><soap:Header><wsa:To>%s</wsa:To><wsa:Action>%s</wsa:Action>'
            '<wsa:MessageID>urn:uuid:%s</wsa:MessageID>%s%s</soap:Header><soap:Body>%s</soap:Body>'
            '</soap:Envelope>' % (SOAP, WSA, WSD, WSDP, WPRT, WSX, to, action, uuid.uuid4(), relates_xml,
                                  extra_header, body)).encode("utf-8")


# The same messages with other prefixes, as some devices write them; the
# discovery elements get a default namespace.
OTHER_PREFIXES = {"soap": "s12", "wsa": "adr", "wsdp": "dpws", "wprt": "pr", "wsx": "mx"}


def with_prefixes(p, data):
    if not p.fixture.get("wsd_prefixes"):
        return data
    text = data.decode("utf-8")
    text = re.sub(r'xmlns:(soap|wsa|wsd|wsdp|wprt|wsx)="',
                  lambda m: 'xmlns="' if m.group(1) == "wsd" else 'xmlns:%s="' % OTHER_PREFIXES[m.group(1)], text)
    text = re.sub(r"(?<![\w.:-])(soap|wsa|wsd|wsdp|wprt|wsx):(?=[A-Za-z])",
                  lambda m: "" if m.group(1) == "wsd" else OTHER_PREFIXES[m.group(1)] + ":", text)
    return text.encode("utf-8")


def xml_text(text):
    return str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class Discovery:
    def __init__(self, lab):
        self.lab = lab
        self.sequence = 0
        self.socks = []
        # A sender repeats a multicast message under one MessageID; as a
        # device does, each family answers it once.
        self.seen = collections.deque(maxlen=512)
        # Held while a reply is made and sent and while a printer says Bye,
        # so that no match for a printer follows its Bye.
        self.lock = threading.Lock()
        s4 = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s4.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s4.bind(("0.0.0.0", 3702))
        index = socket.if_nametoindex(lab.dev)
        mreq = socket.inet_aton(MCAST4) + struct.pack("=I", socket.INADDR_ANY)
        s4.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, mreq)
        s4.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 1)
        # Hello and Bye leave on the lab's link, whatever the routes say.
        s4.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, struct.pack("=4s4si", bytes(4), bytes(4), index))
        self.socks.append(s4)
        try:
            s6 = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
            s6.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s6.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
            s6.bind(("::", 3702))
            mreq6 = socket.inet_pton(socket.AF_INET6, MCAST6) + struct.pack("=I", index)
            s6.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_JOIN_GROUP, mreq6)
            s6.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_MULTICAST_IF, index)
            self.socks.append(s6)
        except OSError as e:
            log("no IPv6 discovery: %s" % e)
        self.s6 = self.socks[1] if len(self.socks) > 1 else None
        self.s4 = s4

    def xaddrs(self, p, version):
        """The metadata address of the family a message goes out on: some
        clients take XAddrs as one URL, and over IPv6 the link's own
        address, as devices give it. A fixture's "wsd_xaddrs" are given
        instead (a device that points elsewhere)."""
        if p.fixture.get("wsd_xaddrs"):
            return " ".join(p.fixture["wsd_xaddrs"])
        for a in p.addresses:
            ip = ipaddress.ip_interface(a).ip
            if ip.version == version:
                if version == 4:
                    return "http://%s:5357/%s" % (ip, p.uuid)
                if self.lab.link_local:
                    return "http://[%s]:5357/%s" % (self.lab.link_local, p.uuid)
        return ""

    def match(self, p, version):
        return ("<wsa:EndpointReference><wsa:Address>urn:uuid:%s</wsa:Address></wsa:EndpointReference>"
                "<wsd:Types>wsdp:Device wprt:PrintDeviceType</wsd:Types><wsd:XAddrs>%s</wsd:XAddrs>"
                "<wsd:MetadataVersion>%d</wsd:MetadataVersion>"
                % (p.uuid, self.xaddrs(p, version), p.metadata_version))

    def answer(self, p, s, version, data, peer):
        """Sends a printer's answer from its own address, as a device of its
        own would (one socket bound to all addresses would answer for every
        printer from the same one)."""
        own = [ipaddress.ip_interface(a).ip for a in p.addresses]
        own = [str(ip) for ip in own if ip.version == 4]
        if version == 6 or not own:
            s.sendto(data, peer)
            return
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as one:
            one.bind((own[0], 0))
            one.sendto(data, peer)

    def app_sequence(self):
        self.sequence += 1
        return '<wsd:AppSequence InstanceId="%d" MessageNumber="%d"/>' % (int(time.time()), self.sequence)

    def multicast(self, p, make):
        for s, group, version in ((self.s4, (MCAST4, 3702), 4), (self.s6, (MCAST6, 3702), 6)):
            if s is None or not self.xaddrs(p, version) or not p.fixture.get("wsd", True):
                continue
            try:
                s.sendto(with_prefixes(p, make(version)), group)
            except OSError:
                pass

    def hello(self, p):
        self.multicast(p, lambda v: soap(WSD + "/Hello", "<wsd:Hello>%s</wsd:Hello>" % self.match(p, v),
                                         to=WSD_TO, extra_header=self.app_sequence()))

    def bye(self, p, leave):
        """Says Bye for the printer and runs `leave` (which takes it off the
        network) before any other answer goes out."""
        with self.lock:
            self._bye(p)
            leave()

    def _bye(self, p):
        self.multicast(p, lambda v: soap(WSD + "/Bye", "<wsd:Bye><wsa:EndpointReference><wsa:Address>urn:uuid:%s"
                                         "</wsa:Address></wsa:EndpointReference></wsd:Bye>" % p.uuid,
                                         to=WSD_TO, extra_header=self.app_sequence()))

    def run(self):
        for p in self.lab.printers:
            self.hello(p)
        while True:
            ready, _, _ = select.select(self.socks, [], [])
            for s in ready:
                try:
                    data, peer = s.recvfrom(65536)
                except OSError:
                    continue
                try:
                    with self.lock:
                        self.handle(s, data, peer)
                except (ET.ParseError, ValueError, OSError) as e:
                    log("ws-discovery: message from %s: %s" % (peer[0], e))

    def handle(self, s, data, peer):
        if len(data) > 32768:
            return
        # Probe types are qualified names: their prefixes are the message's.
        prefixes = {}
        for _, (prefix, uri) in ET.iterparse(io.BytesIO(data), events=("start-ns",)):
            prefixes.setdefault(prefix, uri)
        root = ET.fromstring(data)
        action = root.findtext("{%s}Header/{%s}Action" % (SOAP, WSA), "").strip()
        message_id = root.findtext("{%s}Header/{%s}MessageID" % (SOAP, WSA), "").strip()
        body = root.find("{%s}Body" % SOAP)
        if body is None:
            return
        version = 6 if s is self.s6 else 4
        if message_id:
            if (version, message_id) in self.seen:
                return
            self.seen.append((version, message_id))
        present = [p for p in self.lab.printers
                   if p.present and self.xaddrs(p, version) and p.fixture.get("wsd", True)]
        if action == WSD + "/Probe":
            types = body.findtext("{%s}Probe/{%s}Types" % (WSD, WSD), "") or ""
            wanted = set()
            for qname in types.split():
                prefix, _, local = qname.rpartition(":")
                wanted.add((prefixes.get(prefix, ""), local))
            offered = {(WSDP, "Device"), (WPRT, "PrintDeviceType")}
            if not wanted <= offered:
                return
            for p in present:
                reply = soap(WSD + "/ProbeMatches", "<wsd:ProbeMatches><wsd:ProbeMatch>%s</wsd:ProbeMatch>"
                             "</wsd:ProbeMatches>" % self.match(p, version), relates=message_id,
                             extra_header=self.app_sequence())
                self.answer(p, s, version, with_prefixes(p, reply), peer)
        elif action == WSD + "/Resolve":
            wanted = (body.findtext("{%s}Resolve/{%s}EndpointReference/{%s}Address" % (WSD, WSA, WSA), "")
                      or "").strip()
            for p in present:
                if wanted.lower() == "urn:uuid:" + p.uuid:
                    reply = soap(WSD + "/ResolveMatches", "<wsd:ResolveMatches><wsd:ResolveMatch>%s"
                                 "</wsd:ResolveMatch></wsd:ResolveMatches>" % self.match(p, version),
                                 relates=message_id, extra_header=self.app_sequence())
                    self.answer(p, s, version, with_prefixes(p, reply), peer)


def metadata(p, message_id):
    f = p.fixture
    body = ('<wsx:Metadata>'
            '<wsx:MetadataSection Dialect="%s/ThisModel"><wsdp:ThisModel>'
            '<wsdp:Manufacturer>%s</wsdp:Manufacturer><wsdp:ModelName>%s</wsdp:ModelName>'
            '</wsdp:ThisModel></wsx:MetadataSection>'
            '<wsx:MetadataSection Dialect="%s/ThisDevice"><wsdp:ThisDevice>'
            '<wsdp:FriendlyName>%s</wsdp:FriendlyName><wsdp:SerialNumber>%s</wsdp:SerialNumber>'
            '</wsdp:ThisDevice></wsx:MetadataSection>'
            '<wsx:MetadataSection Dialect="%s/Relationship"><wsdp:Relationship Type="%s/host">'
            '<wsdp:Host><wsa:EndpointReference><wsa:Address>urn:uuid:%s</wsa:Address></wsa:EndpointReference>'
            '<wsdp:Types>wprt:PrintDeviceType</wsdp:Types><wsdp:ServiceId>urn:uuid:%s</wsdp:ServiceId>'
            '</wsdp:Host></wsdp:Relationship></wsx:MetadataSection>'
            '</wsx:Metadata>' % (WSDP, xml_text(f.get("manufacturer", "Lab")), xml_text(p.model()), WSDP,
                                 xml_text(f.get("sysName", p.name)),
                                 xml_text(re.sub(r"[^0-9A-F]", "", p.mac().upper())), WSDP, WSDP, p.uuid,
                                 p.uuid))
    return soap(WST_GET + "Response", body, relates=message_id)


def handle_5357(lab, conn, peer):
    with conn:
        conn.settimeout(10)
        local = plain(conn.getsockname()[0])
        printer = lab.by_address(local)
        try:
            head = b""
            while b"\r\n\r\n" not in head:
                data = conn.recv(4096)
                if not data:
                    return
                head += data
                if len(head) > 16384:
                    conn.sendall(b"HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\n\r\n")
                    return
            header, _, body = head.partition(b"\r\n\r\n")
            m = re.search(rb"(?im)^content-length:\s*(\d{1,7})\s*$", header)
            length = int(m.group(1)) if m else 0
            if length > 65536:
                conn.sendall(b"HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n\r\n")
                return
            while len(body) < length:
                data = conn.recv(length - len(body))
                if not data:
                    return
                body += data
            # Printers share the link-local address: the path names the one.
            path = header.split(b"\r\n", 1)[0].split(b" ")
            for p in lab.printers:
                if len(path) > 1 and path[1].decode("latin-1").strip("/") == p.uuid:
                    printer = p
            root = ET.fromstring(body)
            action = root.findtext("{%s}Header/{%s}Action" % (SOAP, WSA), "").strip()
            message_id = root.findtext("{%s}Header/{%s}MessageID" % (SOAP, WSA), "").strip()
            if printer is None or action != WST_GET or not printer.fixture.get("wsd", True):
                conn.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                return
            reply = with_prefixes(printer, metadata(printer, message_id))
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\nContent-Length: %d\r\n"
                         b"Connection: close\r\n\r\n" % len(reply) + reply)
        except (OSError, ET.ParseError, ValueError) as e:
            log("metadata: %s" % e)


# USB -----------------------------------------------------------------------

def make_usb(lab, root):
    """The fake sysfs tree and a pty per USB printer."""
    drivers = os.path.join(root, "sys/bus/usb/drivers/usblp")
    os.makedirs(drivers, exist_ok=True)
    os.makedirs(os.path.join(root, "sys/class/usbmisc"), exist_ok=True)
    os.makedirs(os.path.join(root, "dev/usb"), exist_ok=True)
    ports = []
    for p in lab.printers:
        usb = p.fixture.get("usb")
        if not usb:
            continue
        lp = int(usb.get("lp", 0))
        bus_path = usb.get("port", "1-%d" % (lp + 1))
        device = os.path.join(root, "sys/devices/pci0000:00/usb1", bus_path)
        interface = os.path.join(device, bus_path + ":1.0")
        name = "lp%d" % lp
        os.makedirs(os.path.join(interface, "usbmisc", name), exist_ok=True)
        os.symlink(drivers, os.path.join(interface, "driver"))
        os.symlink("../../../" + bus_path + ":1.0", os.path.join(interface, "usbmisc", name, "device"))
        os.symlink(os.path.join(interface, "usbmisc", name), os.path.join(root, "sys/class/usbmisc", name))
        # The bus lists the device (and its interface) as the kernel does.
        os.makedirs(os.path.join(root, "sys/bus/usb/devices"), exist_ok=True)
        os.symlink(device, os.path.join(root, "sys/bus/usb/devices", bus_path))
        os.symlink(interface, os.path.join(root, "sys/bus/usb/devices", bus_path + ":1.0"))
        with open(os.path.join(interface, "bInterfaceClass"), "w", encoding="ascii") as f:
            f.write("07\n")
        files = {"ieee1284_id": usb.get("ieee1284_id", "MFG:Lab;MDL:%s;CMD:PJL;CLS:PRINTER;" % p.model()),
                 "idVendor": usb.get("idVendor", "1d6b"), "idProduct": usb.get("idProduct", "0104"),
                 "serial": usb.get("serial", re.sub(r"[^0-9A-F]", "", p.fixture["mac"].upper())),
                 "product": usb.get("product", p.model())}
        # The driver's attribute sits on the interface; the descriptors on
        # the device above it, where the kernel keeps them too.
        for key, value in files.items():
            for folder in (interface, device):
                with open(os.path.join(folder, key), "w", encoding="latin-1") as f:
                    f.write(value + "\n")
        p.usb_port = UsbPort(os.path.join(root, "dev/usb", name))
        ports.append(p)
    return ports


class UsbPort:
    """A printer's USB device file: a link to a pty. Unplugged (a restart),
    the link goes and the pty is closed, so an opener holding it reads an
    error; plugged again, the link names a new pty."""

    def __init__(self, link):
        self.link = link
        self.cond = threading.Condition()
        self.master = None
        self.generation = 0
        self.plug()

    def plug(self):
        master, slave = os.openpty()
        tty.setraw(slave)
        path = os.ttyname(slave)
        os.close(slave)
        os.symlink(path, self.link + ".new")
        os.replace(self.link + ".new", self.link)
        with self.cond:
            self.master = master
            self.generation += 1
            self.cond.notify_all()

    def unplug(self):
        try:
            os.unlink(self.link)
        except FileNotFoundError:
            pass
        with self.cond:
            self.master = None

    def wait_plugged(self):
        with self.cond:
            while self.master is None:
                self.cond.wait()
            return self.master, self.generation

    def holds(self, generation):
        with self.cond:
            return self.master is not None and self.generation == generation


def serve_pty(lab, printer):
    """One Conversation per opening of the device file, as far as it shows:
    the master reads EIO once the last opener has closed it, unless the next
    one has opened it before the master is read again. The pty's master is
    closed here once the port is unplugged."""
    port = printer.usb_port
    while True:
        master, generation = port.wait_plugged()

        def send(data, bytewise, master=master):
            step = 1 if bytewise else len(data)
            try:
                for i in range(0, len(data), step):
                    chunk = memoryview(data)[i:i + step]
                    while chunk:
                        chunk = chunk[os.write(master, chunk):]
                    if bytewise:
                        time.sleep(0.002)
            except OSError:
                pass
        while port.holds(generation):
            talk = Conversation(lab, printer, send, "usb", "usb")
            opened = False
            while port.holds(generation):
                r, _, _ = select.select([master], [], [], 0.05)
                if not r:
                    continue
                try:
                    data = os.read(master, 65536)
                except OSError:
                    data = b""
                if not data:
                    if opened:
                        break
                    # Nobody holds the device file: wait for the next opener.
                    time.sleep(0.02)
                    continue
                opened = True
                if not talk.stop:
                    talk.feed(data)
            talk.end()
        os.close(master)


# SNMP for many printers ----------------------------------------------------

SYS_DESCR = (1, 3, 6, 1, 2, 1, 1, 1, 0)
SYS_OBJECT_ID = (1, 3, 6, 1, 2, 1, 1, 2, 0)
SYS_NAME = (1, 3, 6, 1, 2, 1, 1, 5, 0)
IF_PHYS_ADDRESS_1 = (1, 3, 6, 1, 2, 1, 2, 2, 1, 6, 1)
# The host resources MIB's first device, which a spooler's search asks.
HR_DEVICE_TYPE_1 = (1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 2, 1)
HR_DEVICE_DESCR_1 = (1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 3, 1)
HR_DEVICE_PRINTER = (1, 3, 6, 1, 2, 1, 25, 3, 1, 5)
# Linux's numbers; Python's socket module does not name them all.
IP_PKTINFO = getattr(socket, "IP_PKTINFO", 8)
IPV6_RECVPKTINFO = getattr(socket, "IPV6_RECVPKTINFO", 49)
IPV6_PKTINFO = getattr(socket, "IPV6_PKTINFO", 50)
SO_RCVBUFFORCE = getattr(socket, "SO_RCVBUFFORCE", 33)
# What the responder answers itself for every printer.
OWN_ANSWERS = {SYS_DESCR, SYS_OBJECT_ID, SYS_NAME, IF_PHYS_ADDRESS_1, HR_DEVICE_TYPE_1, HR_DEVICE_DESCR_1}


HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.join(HERE, "..", "..", "..")
# The subtrees a printer's option data answers (as the lab's printer agent).
OPTION_ROOTS = (".1.3.6.1.2.1.25.2", ".1.3.6.1.2.1.25.3", ".1.3.6.1.2.1.43", ".1.3.6.1.4.1.66604",
                ".1.3.6.1.4.1.66605")
BACKEND_PORT = 16100


def stop_with_parent():
    """In a child before exec: SIGTERM once the fake printer is gone."""
    import ctypes
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def message_version(message):
    """The version field of an SNMP message (0 v1, 1 v2c, 3 v3), or None."""
    try:
        if message[0] != 0x30:
            return None
        _, body, _ = read_ber(message, 0)
        tag, version, _ = read_ber(body, 0)
        return int.from_bytes(version, "big") if tag == 0x02 and len(version) == 1 else None
    except IndexError:
        return None


def read_ber(data, i):
    tag, first = data[i], data[i + 1]
    i += 2
    n = first
    if first >= 0x80:
        k = first & 0x7F
        n = int.from_bytes(data[i:i + k], "big")
        i += k
    if i + n > len(data):
        raise IndexError("short")
    return tag, data[i:i + n], i + n


def asked_oids(message):
    """The object identifiers a v1 or v2c GET, GETNEXT or GETBULK asks, or
    None (SNMPv3 and anything else)."""
    try:
        _, body, _ = read_ber(message, 0)
        _, _, i = read_ber(body, 0)
        _, _, i = read_ber(body, i)
        tag, pdu, _ = read_ber(body, i)
        if tag not in (0xA0, 0xA1, 0xA5):
            return None
        j = 0
        for _ in range(3):
            _, _, j = read_ber(pdu, j)
        _, bindings, _ = read_ber(pdu, j)
        oids, k = [], 0
        while k < len(bindings):
            _, binding, k = read_ber(bindings, k)
            _, oid, _ = read_ber(binding, 0)
            parts, v = [oid[0] // 40, oid[0] % 40], 0
            for b in oid[1:]:
                v = (v << 7) | (b & 0x7F)
                if not b & 0x80:
                    parts.append(v)
                    v = 0
            oids.append(tuple(parts))
        return oids
    except IndexError:
        return None


class SnmpBackend:
    """snmpd on a loopback port for a printer whose fixture names
    "snmp_data": its option objects from that file (the lab printer agent's
    "OID TYPE VALUE" lines), SNMPv3 for the management library's built-in
    users, and the printer's own identity and MAC. The responder hands it
    what it does not answer itself."""

    def __init__(self, printer, fixture_path, port):
        self.port = port
        folder = os.path.join(printer.state_dir, "snmpd", printer.name)
        os.makedirs(folder, exist_ok=True)
        f = printer.fixture
        data = os.path.join(os.path.dirname(os.path.abspath(fixture_path)), f["snmp_data"])
        users = subprocess.run(["bash", os.path.join(TOP, "scripts", "netlab.sh"), "--snmpd-users", "both"],
                               capture_output=True, text=True, check=True).stdout
        helper = os.path.join(TOP, "mgmt", "tests", "lab", "passpersist.py")
        lines = ["agentAddress udp:127.0.0.1:%d" % port,
                 "rocommunity %s 127.0.0.1" % f.get("community", "walnut"),
                 "sysobjectid %s" % f.get("sysObjectID", ".1.3.6.1.4.1.66604.1.11.93.1"),
                 "sysname %s" % f.get("sysName", printer.name),
                 "sysdescr %s" % f.get("sysDescr", f["model"]),
                 "syslocation lab bench", "syscontact nobody"]
        lines += ["pass_persist %s /usr/bin/python3 %s %s %s" % (root, helper, data, root) for root in OPTION_ROOTS]
        lines.append("pass_persist .1.3.6.1.2.1.2.2.1.6 /usr/bin/python3 %s --mac-pass %s %s %s"
                     % (os.path.abspath(__file__), os.path.abspath(fixture_path), printer.state_dir, printer.name))
        with open(os.path.join(folder, "snmpd.conf"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n" + users)
        # The agent's state in memory where there is a tmpfs: snmpd syncs it
        # line by line, and on a disk busy with builds those syncs hold up
        # answers past a request's time-out.
        self.state = tempfile.mkdtemp(prefix="pel-snmpd-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
        env = dict(os.environ, SNMP_PERSISTENT_DIR=self.state, MIBS="")
        self.process = subprocess.Popen(
            ["/usr/sbin/snmpd", "-f", "-C", "-c", os.path.join(folder, "snmpd.conf"), "-Lf",
             os.path.join(folder, "snmpd.log"), "-p", os.path.join(folder, "snmpd.pid"), "-I",
             "-hrh_storage,hrh_filesys,hr_device,hr_other,hr_proc,hr_network,hr_print,hr_disk,hr_partition"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=stop_with_parent)
        community = f.get("community", "walnut")
        # snmpd starts a pass_persist helper at the first request into its
        # subtree and answers no one meanwhile: on a loaded machine that
        # outlasts a client's time-out, so each helper is started here.
        roots = list(OPTION_ROOTS) + [".1.3.6.1.2.1.2.2.1.6"]

        def started():
            # Any answer will do (a subtree may be empty); a time-out is none.
            return all(b"Timeout" not in subprocess.run(["snmpgetnext", "-v1", "-c", community, "-t", "5", "-r", "0",
                                                         "127.0.0.1:%d" % port, root],
                                                        capture_output=True).stdout
                       for root in roots)
        if wait_until(90, lambda: subprocess.run(["snmpget", "-v1", "-c", community, "-t", "0.2", "-r", "0",
                                                  "127.0.0.1:%d" % port, "1.3.6.1.2.1.1.2.0"],
                                                 capture_output=True).returncode == 0, self.process) and \
                wait_until(90, started, self.process):
            return
        raise OSError("the SNMP agent of %s did not start (see %s)" % (printer.name, folder))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.state, ignore_errors=True)

    def ask(self, message):
        """The agent's answer to one message, or None."""
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.settimeout(2)
            try:
                s.sendto(message, ("127.0.0.1", self.port))
                return s.recv(65536)
            except OSError:
                return None


class SnmpResponder:
    """GET answers per address for a fixture of many printers; a printer
    with an SNMP backend has everything else answered there."""

    def __init__(self, lab, fixture_path):
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                        "mgmt", "tests", "lab"))
        import lab_ber
        import load_responder
        self.ber = lab_ber
        self.codec = load_responder
        self.lab = lab
        self.backends = {}
        for n, p in enumerate(lab.printers):
            if p.fixture.get("snmp_data"):
                self.backends[p.name] = SnmpBackend(p, fixture_path, BACKEND_PORT + n)
        self.s4 = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.s4.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        self.s4.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)
        self.s4.bind((BIND_ADDRESS or "0.0.0.0", 161))
        self.s6 = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
        self.s6.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
        self.s6.setsockopt(socket.IPPROTO_IPV6, IPV6_RECVPKTINFO, 1)
        if not BIND_ADDRESS:
            self.s6.bind(("::", 161))
        # One socket stands for every printer: a search that asks each of
        # hundreds at once must not overflow what one device would queue.
        for sock in (self.s4, self.s6):
            try:
                sock.setsockopt(socket.SOL_SOCKET, SO_RCVBUFFORCE, 8 << 20)
            except OSError:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)

    def answer(self, request, printer):
        version, community, reqid, oids = request
        tlv = self.ber.tlv
        bindings, error, index = b"", 0, 0
        for n, oid in enumerate(oids):
            f = printer.fixture
            if oid == SYS_OBJECT_ID:
                value = self.codec.enc_oid(tuple(int(x) for x in f.get("sysObjectID", ".1.3.6.1.4.1.66604.1.11.93.1")
                                                 .strip(".").split(".")))
            elif oid == SYS_NAME:
                value = tlv(0x04, f.get("sysName", printer.name).encode())
            elif oid == SYS_DESCR:
                value = tlv(0x04, f.get("sysDescr", printer.model()).encode())
            elif oid == IF_PHYS_ADDRESS_1:
                value = tlv(0x04, mac_bytes(printer.network_mac()))
            elif oid == HR_DEVICE_TYPE_1:
                value = self.codec.enc_oid(HR_DEVICE_PRINTER)
            elif oid == HR_DEVICE_DESCR_1:
                maker = f.get("manufacturer")
                value = tlv(0x04, ("%s %s" % (maker, printer.model()) if maker else printer.model()).encode())
            elif version == b"\x00":
                value, error, index = tlv(0x05, b""), error or 2, index or n + 1
            else:
                value = tlv(0x80, b"")
            bindings += tlv(0x30, self.codec.enc_oid(oid) + value)
        enc_int = self.codec.enc_int
        pdu = tlv(0xA2, enc_int(reqid) + enc_int(error) + enc_int(index) + tlv(0x30, bindings))
        return tlv(0x30, tlv(0x02, version) + tlv(0x04, community) + pdu)

    def run(self):
        while True:
            ready, _, _ = select.select([self.s4, self.s6], [], [])
            for s in ready:
                try:
                    message, ancillary, _, peer = s.recvmsg(4096, socket.CMSG_SPACE(20))
                except OSError:
                    continue
                destination = None
                for level, kind, data in ancillary:
                    if level == socket.IPPROTO_IP and kind == IP_PKTINFO:
                        destination = socket.inet_ntoa(data[8:12])
                    elif level == socket.IPPROTO_IPV6 and kind == IPV6_PKTINFO:
                        destination = socket.inet_ntop(socket.AF_INET6, data[:16])
                if destination is None:
                    continue
                request = self.codec.parse_get(message)
                if request is not None and all(oid in OWN_ANSWERS for oid in request[3]):
                    self.reply(s, request, destination, peer)
                    continue
                # The rest goes to the backends; printers without one
                # answer a GET as before.
                relayed = self.relay(s, message, destination, peer) if self.backends else set()
                if request is not None:
                    self.reply(s, request, destination, peer, relayed)

    def stop(self):
        for backend in self.backends.values():
            backend.stop()

    def relay(self, s, message, destination, peer):
        """Hands the message to the backends of the printers it is for; each
        answer goes back from the printer's address. The names of the
        printers with a backend among them."""
        version = 4 if s is self.s4 else 6
        target = self.lab.by_address(destination)
        answering = [target] if target else [p for p in self.lab.printers if p.present]
        relayed = set()
        for p in answering:
            backend = self.backends.get(p.name)
            if not backend:
                continue
            relayed.add(p.name)
            control = p.control()
            if control.get("v3_only") and message_version(message) in (0, 1):
                continue
            vanish = str(control.get("vanish_at") or "").strip(".")
            oids = asked_oids(message)
            if vanish and re.fullmatch(r"[0-9.]+", vanish) and p.present and oids and any(
                    (".".join(map(str, oid)) + ".").startswith(vanish + ".") for oid in oids):
                self.lab.vanish(p, control.get("return_after"))
                continue
            source = self.source(p, destination if target else None, version)
            if source is None:
                continue
            threading.Thread(target=self.relay_one, args=(s, backend, message, source, peer), daemon=True).start()
        return relayed

    def source(self, printer, destination, version):
        if destination:
            return ipaddress.ip_address(plain(destination))
        with printer.lock:
            sources = [ipaddress.ip_interface(a).ip for a in printer.addresses
                       if ipaddress.ip_interface(a).version == version]
        return sources[0] if sources else None

    def relay_one(self, s, backend, message, source, peer):
        answer = backend.ask(message)
        if answer:
            self.send_from(s, answer, source, peer)

    def send_from(self, s, data, source, peer):
        if source.version == 4:
            cmsg = (socket.IPPROTO_IP, IP_PKTINFO, struct.pack("@i4s4s", 0, source.packed, b"\0" * 4))
        else:
            cmsg = (socket.IPPROTO_IPV6, IPV6_PKTINFO, source.packed + struct.pack("@I", 0))
        try:
            s.sendmsg([data], [cmsg], 0, peer)
        except OSError as e:
            log("snmp: %s" % e)

    def reply(self, s, request, destination, peer, skip=()):
        version = 4 if s is self.s4 else 6
        target = self.lab.by_address(destination)
        answering = [target] if target else [p for p in self.lab.printers if p.present]
        for p in answering:
            if p.name in skip or p.fixture.get("community", "walnut").encode() != request[1]:
                continue
            control = p.control()
            if control.get("v3_only"):
                continue
            vanish = str(control.get("vanish_at") or "").strip(".")
            if vanish and re.fullmatch(r"[0-9.]+", vanish) and p.present and any(
                    (".".join(map(str, oid)) + ".").startswith(vanish + ".") for oid in request[3]):
                self.lab.vanish(p, control.get("return_after"))
                continue
            with p.lock:
                sources = [ipaddress.ip_interface(a).ip for a in p.addresses
                           if ipaddress.ip_interface(a).version == version]
            if target:
                sources = [ipaddress.ip_address(plain(destination))]
            if not sources:
                continue
            if version == 4:
                info = struct.pack("@i4s4s", 0, sources[0].packed, b"\0" * 4)
                cmsg = (socket.IPPROTO_IP, IP_PKTINFO, info)
            else:
                cmsg = (socket.IPPROTO_IPV6, IPV6_PKTINFO, sources[0].packed + struct.pack("@I", 0))
            try:
                s.sendmsg([self.answer(request, p)], [cmsg], 0, peer)
            except OSError as e:
                log("snmp: %s" % e)


# Main ----------------------------------------------------------------------

def mac_pass(fixture_path, state_dir, name):
    """snmpd pass_persist for ifPhysAddress.1 (.1.3.6.1.2.1.2.2.1.6.1)."""
    printers = {p["name"]: p for p in load_fixture(fixture_path)}
    fixture = printers[name]
    oid = ".1.3.6.1.2.1.2.2.1.6.1"
    control = os.path.join(state_dir, "control", name + ".json")
    state = os.path.join(state_dir, "state", name + ".json")
    for command in sys.stdin:
        command = command.strip()
        if command == "PING":
            sys.stdout.write("PONG\n")
        elif command in ("get", "getnext"):
            asked = sys.stdin.readline().strip()
            hit = asked == oid if command == "get" else asked in (".1.3.6.1.2.1.2.2.1.6", ".1.3.6.1.2.1.2.2.1")
            if hit:
                # The interface it is reached on, unless the control file says.
                mac = fixture["mac"]
                for path in (state, control):
                    key = "network_mac" if path == state else "mac"
                    try:
                        with open(path, encoding="utf-8") as f:
                            mac = json.load(f).get(key) or mac
                    except (OSError, ValueError, AttributeError):
                        pass
                sys.stdout.write("%s\noctet\n%s\n" % (oid, " ".join("%02X" % b for b in mac_bytes(mac))))
            else:
                sys.stdout.write("NONE\n")
        elif command == "set":
            sys.stdin.readline()
            sys.stdin.readline()
            sys.stdout.write("not-writable\n")
        elif command == "":
            break
        sys.stdout.flush()


def main(argv):
    if len(argv) >= 2 and argv[0] == "--addresses":
        for p in load_fixture(argv[1]):
            for a in p["addresses"]:
                print(a)
        return 0
    if len(argv) >= 2 and argv[0] == "--printers":
        for p in load_fixture(argv[1]):
            print(p["name"])
        return 0
    if len(argv) >= 2 and argv[0] == "--snmp":
        p = load_fixture(argv[1])[0]
        print(p.get("community", "walnut"))
        print(p.get("sysObjectID", ".1.3.6.1.4.1.66604.1.11.93.1"))
        print(p.get("sysName", p["name"]))
        print(p.get("sysDescr", p["model"]))
        return 0
    if len(argv) >= 4 and argv[0] == "--mac-pass":
        mac_pass(argv[1], argv[2], argv[3])
        return 0
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    fixture_path, state_dir = argv[0], argv[1]
    dev, usb, snmp = "eth0", None, False
    rest = argv[2:]
    while rest:
        if rest[0] == "--snmp-responder":
            snmp, rest = True, rest[1:]
        elif rest[0] == "--dev" and len(rest) > 1:
            dev, rest = rest[1], rest[2:]
        elif rest[0] == "--bind" and len(rest) > 1:
            global BIND_ADDRESS
            BIND_ADDRESS, rest = rest[1], rest[2:]
        elif rest[0] == "--usb" and len(rest) > 1:
            usb, rest = rest[1], rest[2:]
        else:
            print("fakeprinter: unknown argument %r" % rest[0], file=sys.stderr)
            return 2
    printers = load_fixture(fixture_path)
    # Removing one printer's IPv4 address must not take the other printers'
    # addresses of the same subnet with it.
    try:
        with open("/proc/sys/net/ipv4/conf/%s/promote_secondaries" % dev, "w") as f:
            f.write("1")
    except OSError as e:
        log("cannot keep secondary addresses: %s" % e)
    lab = Lab(printers, state_dir, dev)
    serve_tcp(9100, lambda c, a: handle_9100(lab, c, a))
    serve_tcp(515, lambda c, a: handle_515(lab, c, a))
    serve_tcp(5357, lambda c, a: handle_5357(lab, c, a))
    responder = None
    if snmp:
        responder = SnmpResponder(lab, fixture_path)
        threading.Thread(target=responder.run, daemon=True).start()
    if not BIND_ADDRESS:
        lab.wsd = Discovery(lab)
        threading.Thread(target=lab.wsd.run, daemon=True).start()
    if usb:
        for printer in make_usb(lab, usb):
            threading.Thread(target=serve_pty, args=(lab, printer), daemon=True).start()
    with open(os.path.join(state_dir, "ready"), "w", encoding="utf-8") as f:
        f.write("%d\n" % os.getpid())
    print("ready", flush=True)
    # SIGTERM ends the process through the finally below: the SNMP
    # backends go with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        return 0
    finally:
        if responder:
            responder.stop()


def run(argv):
    try:
        return main(argv)
    except (OSError, ValueError, KeyError) as e:
        # A fixture that cannot be read or used: said once, no traceback.
        print("fakeprinter: %s" % e, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(run(sys.argv[1:]))
