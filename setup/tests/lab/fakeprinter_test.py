#!/usr/bin/python3
"""The installer lab's fake printer against real peers: socat for PJL,
CUPS's socket and lpd backends for jobs, snmpget, wsdd's discovery, and the
device file and sysfs tree of its USB side.

    netlab.sh fakeprinter_test.py [unittest arguments]

Runs inside a lab namespace (scripts/netlab.sh); each test class starts the
fake printer of its fixture (fixtures/lab.json unless it names another) in
an agent namespace with a state folder of its own. The Fixture class needs
no namespace."""
import errno
import json
import os
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
NETLAB = os.path.join(HERE, "..", "..", "..", "scripts", "netlab.sh")
FIXTURES = os.path.join(HERE, "fixtures")
BACKENDS = "/usr/lib/cups/backend"
UEL = b"\x1b%-12345X"
V4, V6, OTHER = "192.0.2.61", "fd00:2::61", "192.0.2.62"
UUID = "6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61"
MAC = "02 00 5E 10 20 61"


def framed(*commands):
    return UEL + b"".join(c.encode() + b"\r\n" for c in commands) + UEL


def until(predicate, seconds=20.0, step=0.05):
    """Polls predicate until it holds; its last value either way."""
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def tcp_segments_in(sock):
    """Segments with data this socket received (tcpi_data_segs_in)."""
    info = sock.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 256)
    return struct.unpack_from("=I", info, 152)[0]


class FakeLab(unittest.TestCase):
    """Starts the fake printer for the class; tests share it."""

    usb = False
    fixture = "lab.json"

    @classmethod
    def setUpClass(cls):
        if os.environ.get("PEL_NETLAB") != "1":
            raise unittest.SkipTest("runs only inside scripts/netlab.sh")
        cls.dir = tempfile.mkdtemp(prefix="fakeprinter-")
        cls.state = os.path.join(cls.dir, "state")
        args = ["bash", NETLAB, "--fakeprinter", os.path.join(FIXTURES, cls.fixture), cls.state]
        if cls.usb:
            cls.usbdir = os.path.join(cls.dir, "usb")
            args += ["--usb", cls.usbdir]
        with open(os.path.join(FIXTURES, cls.fixture), encoding="utf-8") as f:
            cls.printers = [p["name"] for p in json.load(f)["printers"]]
        cls.lab = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
        line = cls.lab.stdout.readline()
        if line != "ready\n":
            cls.tearDownClass()
            raise AssertionError("the fake printer did not start: %r" % line)

    @classmethod
    def tearDownClass(cls):
        cls.lab.terminate()
        cls.lab.wait()
        shutil.rmtree(cls.dir, ignore_errors=True)

    def setUp(self):
        for name in self.printers:
            self.control({}, printer=name)
        # A printer a test made vanish comes back before the next test asks it.
        self.assertTrue(until(lambda: all(self.printer_state(n).get("present") for n in self.printers), 30),
                        "a printer did not come back")

    def printer_state(self, printer):
        try:
            with open(os.path.join(self.state, "state", printer + ".json"), encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def control(self, faults, printer="wide1"):
        path = os.path.join(self.state, "control", printer + ".json")
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(faults, f)
        os.replace(path + ".tmp", path)

    def jobs(self, printer="wide1"):
        folder = os.path.join(self.state, "jobs", printer)
        return sorted(n for n in os.listdir(folder) if n.endswith(".meta"))

    def wait_job(self, before, printer="wide1"):
        """The metadata and data of the job after the `before` ones."""
        names = until(lambda: self.jobs(printer)[len(before):], 30)
        self.assertTrue(names, "no job landed")
        folder = os.path.join(self.state, "jobs", printer)
        with open(os.path.join(folder, names[0]), encoding="utf-8") as f:
            meta = json.loads(f.readline())
        with open(os.path.join(folder, meta["data"]), "rb") as f:
            return meta, f.read()

    def socat(self, request, address=V4, wait=3):
        """What the printer sends back to socat for a request."""
        target = "TCP:[%s]:9100" % address if ":" in address else "TCP:%s:9100" % address
        out = subprocess.run(["socat", "-t", str(wait), "-T", "30", "-", target], input=request,
                             capture_output=True, timeout=60)
        self.assertEqual(out.returncode, 0, out.stderr.decode(errors="replace"))
        return out.stdout


class Fixture(unittest.TestCase):
    def test_bad_fixtures_are_refused_with_the_reason(self):
        good = {"name": "x", "addresses": ["192.0.2.9/24"], "mac": "02:00:5E:00:00:09", "model": "M"}
        table = [
            ("no printers", {"printers": []}, "names no printers"),
            ("not an object", [good], "names no printers"),
            ("no MAC", {"printers": [{k: v for k, v in good.items() if k != "mac"}]}, "lacks 'mac'"),
            ("a MAC that is none", {"printers": [dict(good, mac="zz")]}, "not a MAC"),
            ("an address that is none", {"printers": [dict(good, addresses=["192.0.2.999/24"])]},
             "192.0.2.999/24"),
            ("a name that is a path", {"printers": [dict(good, name="../x")]}, "bad or repeated printer name"),
            ("a name twice", {"printers": [good, good]}, "bad or repeated printer name"),
        ]
        folder = tempfile.mkdtemp(prefix="fakeprinter-fixture-")
        try:
            path = os.path.join(folder, "fixture.json")
            for name, fixture, reason in table:
                with self.subTest(name):
                    with open(path, "w", encoding="utf-8") as f:
                        json.dump(fixture, f)
                    out = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "fakeprinter.py"), path,
                                          os.path.join(folder, "state")], capture_output=True, text=True, timeout=60)
                    self.assertEqual(out.returncode, 2)
                    self.assertIn(reason, out.stderr)
                    self.assertNotIn("Traceback", out.stderr)
                    self.assertFalse(os.path.exists(os.path.join(folder, "state")))
        finally:
            shutil.rmtree(folder)


class Pjl(FakeLab):
    def test_inquiries_through_socat(self):
        table = [
            ("INFO ID", V4, ["@PJL INFO ID"], b'@PJL INFO ID\r\n"PEL WIDE 3600"\r\n\f'),
            ("INFO ID over IPv6", V6, ["@PJL INFO ID"], b'@PJL INFO ID\r\n"PEL WIDE 3600"\r\n\f'),
            ("the other printer", OTHER, ["@PJL INFO ID"], b'@PJL INFO ID\r\n"PEL WIDE 4800"\r\n\f'),
            ("setup", V4, ["@PJL INFO IWASETUP"], b"@PJL INFO IWASETUP\r\nSETUP=ENABLE\r\n\f"),
            ("status", V4, ["@PJL INFO STATUS"],
             b'@PJL INFO STATUS\r\nCODE=10001\r\nDISPLAY="Ready"\r\nONLINE=TRUE\r\n\f'),
            ("options", V4, ["@PJL INFO IWAOPTIONS"], b"@PJL INFO IWAOPTIONS\r\nMPC\r\nWLAN\r\n\f"),
            ("wireless MAC", V4, ["@PJL INFO WLMACADDRESS"], b"@PJL INFO WLMACADDRESS\r\n02005E1020F1\r\n\f"),
            ("fax variable", V4, ["@PJL DINQUIRE FAX_SET_COUNTRY"],
             b"@PJL DINQUIRE FAX_SET_COUNTRY\r\nJAPAN\r\n\f"),
            ("a frame per inquiry", V4, ["@PJL DINQUIRE IWAFAXFUNC", "@PJL DINQUIRE FAX_SET_G3ID"],
             b"@PJL DINQUIRE IWAFAXFUNC\r\nON\r\n\f@PJL DINQUIRE FAX_SET_G3ID\r\n0123456789\r\n\f"),
            ("echo", V4, ["@PJL ECHO lab 1"], b"@PJL ECHO lab 1\r\n\f"),
            ("pre-wireless clear", V4, ["@PJL PREWLPARAMSSTATUSCLEAR"], b"@PJL PREWLPARAMSSTATUSCLEAR\r\n0\r\n\f"),
            ("unknown category", V4, ["@PJL INFO NOSUCH"], b"@PJL INFO NOSUCH\r\n?\r\n\f"),
        ]
        for name, address, commands, expected in table:
            with self.subTest(name):
                self.assertEqual(self.socat(framed(*commands), address), expected)

    def test_a_request_arriving_a_byte_at_a_time(self):
        request = framed("@PJL INFO IWASETUP")
        with socket.create_connection((V4, 9100), timeout=10) as s:
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            for i in range(len(request)):
                s.sendall(request[i:i + 1])
                time.sleep(0.002)
            reply = b""
            while not reply.endswith(b"\f"):
                chunk = s.recv(4096)
                self.assertTrue(chunk, reply)
                reply += chunk
        self.assertEqual(reply, b"@PJL INFO IWASETUP\r\nSETUP=ENABLE\r\n\f")

    def test_answers_in_the_forms_the_plugin_reads(self):
        reply = self.socat(framed("@PJL INFO IWATCPIP")).decode()
        self.assertTrue(reply.startswith("@PJL INFO IWATCPIP\r\n") and reply.endswith("\r\n\f"), reply)
        values = dict(line.split("=", 1) for line in reply[:-1].split("\r\n")[1:] if line)
        self.assertEqual(values["IPADDRESS"], "C000023D")
        self.assertEqual(values["SNMADDRESS"], "FFFFFF00")
        self.assertEqual(values["VSSTACKMODE"], "DUAL")
        self.assertEqual(values["VSIPADDRESS"], "FD00:0002:0000:0000:0000:0000:0000:0061/64")
        scan = self.socat(framed("@PJL IWAWLSERCHRESULTGET")).decode().split("\r\n")
        self.assertEqual(scan[1:4], ["DATASTATUS=1", "FINDDATANUM=2", 'DATA 0 SSID="lab-aes"'])
        self.assertIn("DATA 1 Encryption Mode=1", scan)

    def test_state_changing_commands(self):
        table = [
            ("fax settings saved", ["@PJL DEFAULT FAX_SET_COUNTRY_SAVE=FRANCE", "@PJL NVMINIT FAXSAVE"],
             "@PJL DINQUIRE FAX_SET_COUNTRY", "FRANCE"),
            ("not before NVMINIT", ["@PJL DEFAULT FAX_SET_DIAL_TYPE_SAVE=DP10"], "@PJL DINQUIRE FAX_SET_DIAL_TYPE",
             "PB"),
            ("NVMINIT restores the fixture", ["@PJL NVMINIT"], "@PJL DINQUIRE FAX_SET_COUNTRY", "JAPAN"),
            ("pre-wireless start", ["@PJL SETPREWLPARAMSSSID SSID=\"lab\"", "@PJL SETPREWLPARAMSSTART"],
             "@PJL PREWLPARAMSSTATUSGET", "connectstatus=1"),
        ]
        for name, commands, inquiry, expected in table:
            with self.subTest(name):
                self.socat(framed(*commands), wait=1)
                reply = self.socat(framed(inquiry)).decode()
                self.assertEqual(reply.split("\r\n")[1], expected, reply)

    def test_wireless_secrets_stay_out_of_the_state_file(self):
        self.socat(framed('@PJL SETWLPARAMS SECURITY=WPAPSKAES PASSPHRASE="hunter2-lab"'), wait=1)
        path = os.path.join(self.state, "state", "wide1.json")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertNotIn("hunter2-lab", text)
        self.assertTrue(json.loads(text)["wireless_secret_set"])


class Jobs(FakeLab):
    def setUp(self):
        super().setUp()
        # A job that begins as a PJL request would: UEL, PJL lines, data.
        self.pjl_job = framed("@PJL JOB NAME=\"lab\"", "@PJL ENTER LANGUAGE = TIFF")[:-len(UEL)] + \
            bytes(range(256)) * 64 + UEL
        self.raw = os.urandom(200000)

    def backend(self, name, uri, data, user="alice", title="lab job"):
        path = os.path.join(self.dir, "job.prn")
        with open(path, "wb") as f:
            f.write(data)
        env = dict(os.environ, DEVICE_URI=uri)
        out = subprocess.run([os.path.join(BACKENDS, name), "17", user, title, "1", "", path], env=env,
                             capture_output=True, timeout=120)
        self.assertEqual(out.returncode, 0, out.stderr.decode(errors="replace")[-2000:])

    def test_cups_backends_deliver_byte_exact(self):
        table = [
            ("socket, raw data", "socket", "socket://%s:9100" % V4, self.raw, {"via": "9100"}),
            ("socket over IPv6", "socket", "socket://[%s]:9100" % V6, self.raw, {"via": "9100", "local": V6}),
            ("socket, PJL job", "socket", "socket://%s:9100" % V4, self.pjl_job, {"via": "9100"}),
            ("lpd", "lpd", "lpd://%s/lp" % V4, self.raw, {"via": "lpd", "queue": "lp", "user": "alice",
                                                          "title": "lab job"}),
            ("lpd, second queue", "lpd", "lpd://%s/raw" % V4, self.pjl_job, {"via": "lpd", "queue": "raw"}),
        ]
        for name, backend, uri, data, expected in table:
            with self.subTest(name):
                if not os.access(os.path.join(BACKENDS, backend), os.X_OK):
                    # lpd is root's alone (it binds reserved ports), which a
                    # user namespace's root is not.
                    self.skipTest("CUPS's %s backend is missing or not ours to run" % backend)
                before = self.jobs()
                self.backend(backend, uri, data)
                meta, received = self.wait_job(before)
                self.assertEqual(received, data)
                for key, value in expected.items():
                    self.assertEqual(meta.get(key), value, meta)

    def test_lpd_refuses_an_unknown_queue(self):
        with socket.create_connection((V4, 515), timeout=10) as s:
            s.sendall(b"\x02nosuch\n")
            self.assertEqual(s.recv(1), b"\x01")

    def test_lpd_refuses_a_file_beyond_the_cap_before_reading_it(self):
        before = self.jobs()
        with socket.create_connection((V4, 515), timeout=10) as s:
            s.sendall(b"\x02lp\n")
            self.assertEqual(s.recv(1), b"\x00")
            s.sendall(b"\x03999999999999 dfA001lab\n")
            self.assertEqual(s.recv(1), b"\x01")
        self.assertEqual(self.jobs(), before)

    def test_lpd_keeps_a_file_cut_short(self):
        before = self.jobs()
        part = os.urandom(40)
        with socket.create_connection((V4, 515), timeout=10) as s:
            s.sendall(b"\x02lp\n")
            self.assertEqual(s.recv(1), b"\x00")
            s.sendall(b"\x03100 dfA002lab\n")
            self.assertEqual(s.recv(1), b"\x00")
            s.sendall(part)
        meta, received = self.wait_job(before)
        self.assertEqual(received, part)
        self.assertEqual(meta["error"], "connection closed in a file")

    def test_a_request_and_a_job_on_one_connection(self):
        before = self.jobs()
        data = b"%!PS\n" + os.urandom(1000)
        with socket.create_connection((V4, 9100), timeout=10) as s:
            s.sendall(framed("@PJL INFO ID"))
            reply = b""
            while not reply.endswith(b"\f"):
                reply += s.recv(4096)
            s.sendall(data)
        self.assertEqual(reply, b'@PJL INFO ID\r\n"PEL WIDE 3600"\r\n\f')
        self.assertEqual(self.wait_job(before)[1], data)


def snmpget(address, oid, community="walnut", version="2c"):
    """(exit status, the value as snmpget prints it)."""
    out = subprocess.run(["snmpget", "-v" + version, "-c", community, "-Ov", "-t", "1", "-r", "2", address, oid],
                         capture_output=True, text=True, timeout=60, env=dict(os.environ, MIBS=""))
    return out.returncode, out.stdout.strip()


class Snmp(FakeLab):
    """Many printers: the fake answers per address."""

    def test_snmpget(self):
        table = [
            ("sysObjectID", V4, "1.3.6.1.2.1.1.2.0", "OID: iso.3.6.1.4.1.66604.1.11.93.1"),
            ("sysName", V4, "1.3.6.1.2.1.1.5.0", 'STRING: "wide1"'),
            ("sysName over IPv6", V6, "1.3.6.1.2.1.1.5.0", 'STRING: "wide1"'),
            ("ifPhysAddress.1", V4, "1.3.6.1.2.1.2.2.1.6.1", "Hex-STRING: " + MAC),
            ("ifPhysAddress.1 over IPv6", V6, "1.3.6.1.2.1.2.2.1.6.1", "Hex-STRING: " + MAC),
            ("the other printer's name", OTHER, "1.3.6.1.2.1.1.5.0", 'STRING: "wide2"'),
            ("the other printer's MAC", OTHER, "1.3.6.1.2.1.2.2.1.6.1", "Hex-STRING: 02 00 5E 10 20 62"),
            ("hrDeviceType.1: a printer", V4, "1.3.6.1.2.1.25.3.2.1.2.1", "OID: iso.3.6.1.2.1.25.3.1.5"),
            ("hrDeviceDescr.1: maker and model", V4, "1.3.6.1.2.1.25.3.2.1.3.1", 'STRING: "Lab PEL WIDE 3600"'),
            ("the other printer's model, no maker", OTHER, "1.3.6.1.2.1.25.3.2.1.3.1", 'STRING: "PEL WIDE 4800"'),
            ("an object it lacks", OTHER, "1.3.6.1.2.1.1.3.0", "No Such Object available on this agent at this OID"),
            # wide1 has an SNMP backend for what the fake does not answer itself.
            ("sysLocation from wide1's backend", V4, "1.3.6.1.2.1.1.6.0", 'STRING: "lab bench"'),
            ("an option object of wide1's data", V4, "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.5", "INTEGER: 12"),
            ("an option object over IPv6", V6, "1.3.6.1.4.1.66605.8.53.13.2.1.6.104.1.1", "INTEGER: 3"),
            ("an object wide1's data lacks", V4, "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.99",
             "No Such Instance currently exists at this OID"),
        ]
        for name, address, oid, expected in table:
            with self.subTest(name):
                self.assertEqual(snmpget(address, oid), (0, expected))

    def test_wrong_community_gets_no_answer(self):
        self.assertNotEqual(snmpget(V4, "1.3.6.1.2.1.1.5.0", community="oak")[0], 0)
        self.assertNotEqual(snmpget(V4, "1.3.6.1.2.1.1.6.0", community="oak")[0], 0)

    def test_getnext_and_snmpv3_through_the_backend(self):
        users = subprocess.run(["bash", NETLAB, "--snmpd-users", "user2"], capture_output=True, text=True,
                               check=True).stdout.split()
        # createUser NAME MD5 AUTHKEY DES PRIVKEY
        v3 = ["-v3", "-l", "authPriv", "-u", users[1], "-a", users[2], "-A", users[3], "-x", users[4],
              "-X", users[5]]

        def ask(tool, address, oid, args):
            out = subprocess.run([tool, "-Ov", "-t", "1", "-r", "2"] + args + [address, oid], capture_output=True,
                                 text=True, timeout=60, env=dict(os.environ, MIBS=""))
            return out.returncode, out.stdout.strip()
        v1 = ["-v1", "-c", "walnut"]
        table = [
            ("v1 GETNEXT", "snmpgetnext", V4, "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.4", v1, {}, (0, "INTEGER: 12")),
            ("SNMPv3 sysName", "snmpget", V4, "1.3.6.1.2.1.1.5.0", v3, {}, (0, 'STRING: "wide1"')),
            ("SNMPv3 option object", "snmpget", V4, "1.3.6.1.4.1.66605.8.53.13.2.1.6.104.1.1", v3, {},
             (0, "INTEGER: 3")),
            ("SNMPv3 over IPv6", "snmpget", "udp6:[%s]" % V6, "1.3.6.1.2.1.1.5.0", v3, {}, (0, 'STRING: "wide1"')),
            ("SNMPv3 of a printer without a backend", "snmpget", OTHER, "1.3.6.1.2.1.1.5.0", v3, {}, (1, "")),
            ("v3_only: SNMPv3 still", "snmpget", V4, "1.3.6.1.2.1.1.5.0", v3, {"v3_only": True},
             (0, 'STRING: "wide1"')),
            ("v3_only: no v1 answer", "snmpget", V4, "1.3.6.1.2.1.1.5.0", v1, {"v3_only": True}, (1, "")),
            ("v3_only: no v1 answer from the backend", "snmpget", V4, "1.3.6.1.2.1.1.6.0", v1, {"v3_only": True},
             (1, "")),
        ]
        for name, tool, address, oid, args, faults, expected in table:
            with self.subTest(name):
                self.control(faults)
                status, value = ask(tool, address, oid, args)
                self.assertEqual((1 if status else 0, value if status == 0 else ""), expected)

    def test_broadcast_is_answered_by_each_printer_from_its_address(self):
        self.assertEqual(broadcast_sources("walnut"), {V4, OTHER})


def broadcast_sources(community):
    """The addresses that answer a v1 GET of sysObjectID.0 sent to the lab
    subnet's broadcast address."""
    name = community.encode()
    pdu = bytes.fromhex("a019020107020100020100300e300c06082b060102010102000500")
    body = bytes.fromhex("020100") + bytes([0x04, len(name)]) + name + pdu
    get = bytes([0x30, len(body)]) + body
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        s.settimeout(3)
        s.sendto(get, ("192.0.2.255", 161))
        sources = set()
        try:
            while True:
                sources.add(s.recvfrom(4096)[1][0])
        except socket.timeout:
            pass
    return sources


class SnmpAgent(FakeLab):
    """One printer: snmpd answers, as the lab's printer agents do."""

    fixture = "single.json"

    def test_snmpget(self):
        table = [
            ("sysObjectID", "1.3.6.1.2.1.1.2.0", "OID: iso.3.6.1.4.1.66604.1.11.94.2"),
            ("sysName", "1.3.6.1.2.1.1.5.0", 'STRING: "solo"'),
            ("sysDescr", "1.3.6.1.2.1.1.1.0", 'STRING: "Lab wide-format printer alone"'),
            ("ifPhysAddress.1", "1.3.6.1.2.1.2.2.1.6.1", "Hex-STRING: 02 00 5E 10 20 71"),
        ]
        for name, oid, expected in table:
            for address in ("192.0.2.71", "fd00:2::71"):
                with self.subTest(name, address=address):
                    self.assertEqual(snmpget("udp6:[%s]" % address if ":" in address else address, oid,
                                             community="chestnut"), (0, expected))
        self.assertNotEqual(snmpget("192.0.2.71", "1.3.6.1.2.1.1.5.0", community="walnut")[0], 0)

    def test_the_subnet_broadcast_is_answered_from_the_printers_address(self):
        self.assertEqual(broadcast_sources("chestnut"), {"192.0.2.71"})

    def test_another_mac(self):
        self.control({"mac": "02:00:5E:AA:BB:71"}, printer="solo")
        self.assertEqual(snmpget("192.0.2.71", "1.3.6.1.2.1.2.2.1.6.1", community="chestnut"),
                         (0, "Hex-STRING: 02 00 5E AA BB 71"))


class Ipv6Only(FakeLab):
    """A printer without IPv4: the lab waits for it over IPv6."""

    fixture = "six.json"

    def test_answers_over_ipv6(self):
        self.assertEqual(self.socat(framed("@PJL INFO ID"), "fd00:2::81"), b'@PJL INFO ID\r\n"PEL WIDE 1200"\r\n\f')
        self.assertEqual(snmpget("udp6:[fd00:2::81]", "1.3.6.1.2.1.1.5.0"), (0, 'STRING: "six"'))
        reply = self.socat(framed("@PJL INFO IWATCPIP"), "fd00:2::81").decode()
        self.assertIn("\r\nVSSTACKMODE=IPV6\r\n", reply)


class Usb(FakeLab):
    usb = True

    def device(self):
        return os.path.join(self.usbdir, "dev", "usb", "lp0")

    def exchange(self, request):
        fd = os.open(self.device(), os.O_RDWR | os.O_NOCTTY)
        try:
            os.write(fd, request)
            reply = b""
            while not reply.endswith(b"\f"):
                chunk = os.read(fd, 4096)
                self.assertTrue(chunk)
                reply += chunk
            return reply
        finally:
            os.close(fd)

    def test_sysfs_tree(self):
        device = os.path.join(self.usbdir, "sys", "class", "usbmisc", "lp0", "device")
        table = [("ieee1284_id", "MFG:Lab;MDL:PEL WIDE 3600;CMD:PJL;CLS:PRINTER;"), ("idVendor", "1d6b"),
                 ("idProduct", "0104"), ("serial", "LAB0061"), ("product", "PEL WIDE 3600")]
        for name, expected in table:
            with self.subTest(name):
                with open(os.path.join(device, name), encoding="latin-1") as f:
                    self.assertEqual(f.read(), expected + "\n")
        self.assertEqual(os.path.basename(os.readlink(os.path.join(device, "driver"))), "usblp")
        self.assertEqual(os.path.basename(os.path.realpath(device)), "1-1.4:1.0")
        self.assertTrue(os.readlink(self.device()).startswith("/dev/pts/"))

    def test_pjl_and_a_job_over_the_device_file(self):
        table = [
            ("plain", {}, b'@PJL INFO ID\r\n"PEL WIDE 3600"\r\n\f'),
            ("a byte at a time", {"one_byte": True}, b'@PJL INFO ID\r\n"PEL WIDE 3600"\r\n\f'),
            ("lying model", {"model": "OTHER 9"}, b'@PJL INFO ID\r\n"OTHER 9"\r\n\f'),
        ]
        for name, faults, expected in table:
            with self.subTest(name):
                self.control(faults)
                self.assertEqual(self.exchange(framed("@PJL INFO ID")), expected)
        self.control({})
        before = self.jobs()
        data = os.urandom(300000)
        subprocess.run(["dd", "of=" + self.device(), "bs=4096", "status=none"], input=data, check=True)
        meta, received = self.wait_job(before)
        self.assertEqual(meta["via"], "usb")
        self.assertEqual(received, data)

    def test_a_dropped_request_takes_nothing_after_it(self):
        # The next opener opens before the last one has closed, so the
        # printer sees no gap between them (as when a host closes and opens
        # again at once): what the next one sends is still a request.
        boots = self.printer_state("wide1")["boots"]
        self.control({"vanish_at": "INFO IWATCPIP", "return_after": 1})
        first = os.open(self.device(), os.O_RDWR | os.O_NOCTTY)
        second = os.open(self.device(), os.O_RDWR | os.O_NOCTTY)
        try:
            os.write(first, framed("@PJL INFO IWATCPIP"))
            self.assertTrue(until(lambda: not self.printer_state("wide1").get("present", True), 10),
                            "it did not vanish")
            os.close(first)
            first = None
            os.write(second, framed("@PJL INFO ID"))
            reply = b""
            while not reply.endswith(b"\f"):
                ready, _, _ = select.select([second], [], [], 10)
                self.assertTrue(ready, "no answer: %r" % reply)
                reply += os.read(second, 4096)
            self.assertEqual(reply, b'@PJL INFO ID\r\n"PEL WIDE 3600"\r\n\f')
        finally:
            for fd in (first, second):
                if fd is not None:
                    os.close(fd)
            self.control({})
        self.assertTrue(until(lambda: self.printer_state("wide1").get("boots") == boots + 1, 30))

    def test_a_restart_leaves_the_bus_until_it_is_back(self):
        boots = self.printer_state("wide1")["boots"]
        fd = os.open(self.device(), os.O_RDWR | os.O_NOCTTY)
        try:
            os.write(fd, framed("@PJL REBOOT"))
            # The opener that sent it reads the end and cannot write once
            # the printer is gone.
            self.assertTrue(until(lambda: not os.path.lexists(self.device()), 10), "the device file stayed")
            # A terminal whose other side has closed reads EIO until the
            # kernel's hang-up has run, and the end after it: both are the end.
            try:
                end = os.read(fd, 4096)
            except OSError as e:
                self.assertEqual(e.errno, errno.EIO)
                end = b""
            self.assertEqual(end, b"")
            with self.assertRaises(OSError):
                os.write(fd, framed("@PJL INFO ID"))
        finally:
            os.close(fd)
        self.assertTrue(until(lambda: self.printer_state("wide1")["boots"] == boots + 1, 30))
        self.assertEqual(self.exchange(framed("@PJL INFO ID")), b'@PJL INFO ID\r\n"PEL WIDE 3600"\r\n\f')


class Faults(FakeLab):
    def ask(self, request, address=V4, shut=True, connect_timeout=10):
        """(reply, seconds to its first byte, closed by the printer, data
        segments) of one request; the client half-closes only when `shut`."""
        start = time.monotonic()
        with socket.create_connection((address, 9100), timeout=connect_timeout) as s:
            s.settimeout(3)
            s.sendall(request)
            if shut:
                s.shutdown(socket.SHUT_WR)
            reply, closed, first = b"", False, None
            try:
                while True:
                    chunk = s.recv(4096)
                    if not chunk:
                        closed = True
                        break
                    if first is None:
                        first = time.monotonic() - start
                    reply += chunk
            except socket.timeout:
                pass
            return reply, first, closed, tcp_segments_in(s)

    def reachable(self, address):
        try:
            with socket.create_connection((address, 9100), timeout=1):
                return True
        except OSError:
            return False

    def test_fault_modes(self):
        normal = b'@PJL INFO ID\r\n"PEL WIDE 3600"\r\n\f'
        request = framed("@PJL INFO ID")
        table = [
            ("none", {}, lambda r, t, c, n: r == normal and n == 1),
            ("silent", {"silent": True}, lambda r, t, c, n: r == b""),
            ("wrong echo", {"wrong_echo": True},
             lambda r, t, c, n: r == b'@PJL INFO STATUS\r\n"PEL WIDE 3600"\r\n\f'),
            ("one-byte segments", {"one_byte": True}, lambda r, t, c, n: r == normal and n >= 10),
            ("no form feed", {"no_form_feed": True}, lambda r, t, c, n: r == normal[:-1]),
            ("early close", {"early_close": True},
             lambda r, t, c, n: c and 0 < len(r) < len(normal) and normal.startswith(r)),
            ("delay", {"delay": 1.5}, lambda r, t, c, n: r == normal and t >= 1.5),
            ("lying model", {"model": "OTHER 9"}, lambda r, t, c, n: r == b'@PJL INFO ID\r\n"OTHER 9"\r\n\f'),
        ]
        for name, faults, check in table:
            with self.subTest(name):
                self.control(faults)
                # The client keeps its side open: only the printer may close.
                result = self.ask(request, shut=False)
                self.assertTrue(check(*result), result)

    def test_another_mac(self):
        self.control({"mac": "02:00:5E:AA:BB:CC"})
        self.assertEqual(snmpget(V4, "1.3.6.1.2.1.2.2.1.6.1", version="1"), (0, "Hex-STRING: 02 00 5E AA BB CC"))
        self.assertEqual(self.ask(framed("@PJL INFO WLMACADDRESS"))[0],
                         b"@PJL INFO WLMACADDRESS\r\n02005EAABBCC\r\n\f")

    def test_vanish_at_a_named_request_and_return(self):
        table = [
            # Back once the control file lets it: the gap is the test's.
            ("until the control file changes", {"vanish_at": "INFO IWATCPIP"}),
            ("for a second", {"vanish_at": "INFO IWATCPIP", "return_after": 1}),
        ]
        for name, faults in table:
            with self.subTest(name):
                self.control(faults)
                self.assertEqual(self.ask(framed("@PJL INFO ID"))[0][:12], b"@PJL INFO ID")
                boots = self.boots()
                # Gone as a printer losing power: no reply, no close.
                self.assertEqual(self.ask(framed("@PJL INFO IWATCPIP"))[0], b"")
                if "return_after" not in faults:
                    self.assertFalse(self.reachable(V4))
                    self.assertTrue(self.reachable(OTHER), "the namespace's other printer went too")
                    self.control({})
                self.assertTrue(until(lambda: self.boots() == boots + 1, 30))
                self.assertTrue(self.reachable(V4))
                self.assertEqual(self.ask(framed("@PJL INFO ID"))[0], b'@PJL INFO ID\r\n"PEL WIDE 3600"\r\n\f')

    def boots(self):
        with open(os.path.join(self.state, "state", "wide1.json"), encoding="utf-8") as f:
            return json.load(f)["boots"]

    def test_reboot_returns_with_the_new_address(self):
        table = [
            ("new IPv4 address", ["IPMODE=MANUAL", "IPADDRESS=C000023F", "SNMADDRESS=FFFFFF00"], "192.0.2.63",
             "C000023F"),
            ("back to the fixture's", ["IPADDRESS=C000023D"], V4, "C000023D"),
            ("a value that is no address keeps the old one", ["IPADDRESS=NOTHEX"], V4, "C000023D"),
        ]
        current = V4
        for name, settings, address, hex_address in table:
            with self.subTest(name):
                boots = self.boots()
                self.ask(framed(*["@PJL IWASETTCPIP " + s for s in settings] + ["@PJL REBOOT"]), address=current)
                self.assertTrue(until(lambda: self.boots() == boots + 1, 30))
                self.assertTrue(self.reachable(address))
                if address != current:
                    self.assertFalse(self.reachable(current))
                current = address
                reply = self.ask(framed("@PJL INFO IWATCPIP"), address=address)[0].decode()
                self.assertIn("\r\nIPADDRESS=%s\r\n" % hex_address, reply)
                self.assertIn("\r\nIPMODE=MANUAL\r\n", reply)


class Discovery(FakeLab):
    def list_devices(self, sock):
        try:
            with socket.socket(socket.AF_UNIX) as s:
                s.settimeout(5)
                s.connect(sock)
                s.sendall(b"list\n")
                out = b""
                while not out.endswith(b".\n"):
                    chunk = s.recv(4096)
                    if not chunk:
                        break
                    out += chunk
                return out.decode()
        except OSError:
            return ""

    def start_wsdd(self, family):
        sock = os.path.join(self.dir, "wsdd%s.sock" % family)
        # Its log goes to a file: a pipe nobody reads while it runs could fill and stop it.
        log_path = os.path.join(self.dir, "wsdd%s.log" % family)
        with open(log_path, "w", encoding="utf-8") as log:
            wsdd = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "wsdd_run.py"), "-v", "-D", "-o", family,
                                     "-i", "pelbr0", "-l", sock], stderr=log)

        def stop():
            wsdd.terminate()
            wsdd.wait()
            if os.path.exists(sock):
                os.unlink(sock)
            with open(log_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        return sock, stop

    def listed(self, sock):
        return [l.split("\t") for l in self.list_devices(sock).splitlines() if l.startswith(UUID + "\t")]

    def test_wsdd_discovery_lists_the_printer(self):
        if not shutil.which("wsdd"):
            self.skipTest("wsdd is not installed")
        table = [("IPv4", "-4", V4), ("IPv6, the link-local address", "-6", "[fe80:")]
        for name, family, address in table:
            with self.subTest(name):
                sock, stop = self.start_wsdd(family)
                try:
                    found = until(lambda: self.listed(sock), 60, 0.5)
                finally:
                    log = stop()
                self.assertTrue(found, log[-3000:])
                fields = found[0]
                self.assertEqual(fields[1], "wide1")
                self.assertTrue(fields[4].startswith(address) and fields[4].endswith("%pelbr0"), fields)

    def test_bye_and_hello_reach_wsdd(self):
        if not shutil.which("wsdd"):
            self.skipTest("wsdd is not installed")
        sock, stop = self.start_wsdd("-4")
        log = None
        try:
            self.assertTrue(until(lambda: self.listed(sock), 60, 0.5))
            self.control({"vanish_at": "INFO ID"})
            with socket.create_connection((V4, 9100), timeout=10) as s:
                s.sendall(framed("@PJL INFO ID"))
            # The Bye takes it off wsdd's list, the Hello of its return puts it back.
            gone = until(lambda: not self.listed(sock), 30, 0.1)
            back = False
            if gone:
                self.control({})
                back = until(lambda: self.listed(sock), 30, 0.2)
        finally:
            log = stop()
        self.assertTrue(gone, "still listed after the Bye: " + log[-3000:])
        self.assertTrue(back, "not listed after the Hello: " + log[-3000:])

    def exchange(self, message):
        """The datagrams a multicast WS-Discovery message brings back."""
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.settimeout(2)
            s.sendto(message, ("239.255.255.250", 3702))
            out = []
            try:
                while True:
                    out.append(s.recvfrom(65536)[0].decode())
            except socket.timeout:
                pass
            return out

    def test_probe_and_resolve(self):
        envelope = ('<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" '
                    'xmlns:a="http://schemas.xmlsoap.org/ws/2004/08/addressing" '
                    'xmlns:d="http://schemas.xmlsoap.org/ws/2005/04/discovery" '
                    'xmlns:p="http://schemas.microsoft.com/windows/2006/08/wdp/print" '
                    'xmlns:x="urn:lab:other"><s:Header>'
                    '<a:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To>'
                    '<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/%s</a:Action>'
                    '<a:MessageID>urn:uuid:%s</a:MessageID></s:Header><s:Body>%s</s:Body></s:Envelope>')
        table = [
            ("probe for print devices", "Probe", "<d:Probe><d:Types>p:PrintDeviceType</d:Types></d:Probe>",
             ["ProbeMatches"] * 2),
            ("probe for anything", "Probe", "<d:Probe/>", ["ProbeMatches"] * 2),
            ("probe for another type", "Probe", "<d:Probe><d:Types>x:PrintDeviceType</d:Types></d:Probe>", []),
            ("resolve", "Resolve", "<d:Resolve><a:EndpointReference><a:Address>urn:uuid:%s</a:Address>"
                                   "</a:EndpointReference></d:Resolve>" % UUID, ["ResolveMatches"]),
        ]
        for n, (name, action, body, expected) in enumerate(table):
            with self.subTest(name):
                message_id = "00000000-0000-4000-8000-%012d" % n
                replies = self.exchange((envelope % (action, message_id, body)).encode())
                self.assertEqual(sorted(r.split("/discovery/")[1].split("<")[0] for r in replies), expected)
                for r in replies:
                    self.assertIn("<wsa:RelatesTo>urn:uuid:%s</wsa:RelatesTo>" % message_id, r)
                if action == "Resolve":
                    self.assertIn("<wsd:XAddrs>http://%s:5357/%s</wsd:XAddrs>" % (V4, UUID), replies[0])


if __name__ == "__main__":
    result = unittest.main(argv=sys.argv, exit=False).result
    if result.testsRun and len(result.skipped) == result.testsRun:
        # Nothing was tried: ctest reports the group as skipped.
        sys.exit(77)
    sys.exit(0 if result.wasSuccessful() else 1)
