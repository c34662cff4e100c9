#!/usr/bin/python3
"""Load responder of the lab: stands for many printers at once.

    load_responder.py PORT

Runs inside an agent namespace holding many addresses. A v1/v2c GET sent to
a broadcast address is answered twice from every local IPv4 address of the
namespace (the source set per reply with IP_PKTINFO), as a device whose
answer was duplicated on the way; a GET sent to one address is answered once,
from that address only. sysObjectID answers
1.3.6.1.4.1.66604.1.11.93.1, sysName "load-" and the address's last number.
Prints "ready" when it listens; runs until killed."""
import socket
import struct
import subprocess
import sys
import time

from lab_ber import enc_len, tlv

SYS_OBJECT_ID = (1, 3, 6, 1, 2, 1, 1, 2, 0)
SYS_NAME = (1, 3, 6, 1, 2, 1, 1, 5, 0)
PRINTER = (1, 3, 6, 1, 4, 1, 66604, 1, 11, 93, 1)
# Linux's number; Python's socket module does not name it.
IP_PKTINFO = getattr(socket, "IP_PKTINFO", 8)


def read_tlv(data, i):
    tag = data[i]
    first = data[i + 1]
    i += 2
    if first < 0x80:
        n = first
    else:
        k = first & 0x7F
        n = int.from_bytes(data[i:i + k], "big")
        i += k
    return tag, data[i:i + n], i + n


def enc_int(v):
    return tlv(0x02, v.to_bytes(max(1, (v.bit_length() + 8) // 8), "big", signed=True))


def enc_oid(parts):
    out = bytes([parts[0] * 40 + parts[1]])
    for p in parts[2:]:
        chunk = [p & 0x7F]
        p >>= 7
        while p:
            chunk.append(0x80 | (p & 0x7F))
            p >>= 7
        out += bytes(reversed(chunk))
    return tlv(0x06, out)


def dec_oid(data):
    parts = [data[0] // 40, data[0] % 40]
    v = 0
    for b in data[1:]:
        v = (v << 7) | (b & 0x7F)
        if not b & 0x80:
            parts.append(v)
            v = 0
    return tuple(parts)


def parse_get(message):
    """(version, community, request id, [oids]) of a GET, or None."""
    try:
        tag, body, _ = read_tlv(message, 0)
        if tag != 0x30:
            return None
        _, version, i = read_tlv(body, 0)
        _, community, i = read_tlv(body, i)
        tag, pdu, _ = read_tlv(body, i)
        if tag != 0xA0:
            return None
        _, reqid, j = read_tlv(pdu, 0)
        _, _, j = read_tlv(pdu, j)
        _, _, j = read_tlv(pdu, j)
        _, bindings, _ = read_tlv(pdu, j)
        oids, k = [], 0
        while k < len(bindings):
            _, binding, k = read_tlv(bindings, k)
            _, oid, _ = read_tlv(binding, 0)
            oids.append(dec_oid(oid))
        return version, community, int.from_bytes(reqid, "big", signed=True), oids
    except (IndexError, ValueError):
        return None


def answer(request, host):
    version, community, reqid, oids = request
    bindings = b""
    for oid in oids:
        if oid == SYS_OBJECT_ID:
            value = enc_oid(PRINTER)
        elif oid == SYS_NAME:
            value = tlv(0x04, ("load-" + host.split(".")[-1]).encode())
        else:
            value = tlv(0x05, b"")
        bindings += tlv(0x30, enc_oid(oid) + value)
    pdu = tlv(0xA2, enc_int(reqid) + enc_int(0) + enc_int(0) + tlv(0x30, bindings))
    return tlv(0x30, tlv(0x02, version) + tlv(0x04, community) + pdu)


def local_addresses():
    out = subprocess.run(["ip", "-4", "-o", "addr", "show", "dev", "eth0"], capture_output=True, text=True).stdout
    return [line.split()[3].split("/")[0] for line in out.splitlines()]


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 161
    addresses = local_addresses()
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
    s.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)
    s.bind(("0.0.0.0", port))
    print("ready", flush=True)
    while True:
        message, ancillary, _, peer = s.recvmsg(4096, socket.CMSG_SPACE(12))
        destination = None
        for level, kind, data in ancillary:
            if level == socket.IPPROTO_IP and kind == IP_PKTINFO:
                destination = socket.inet_ntoa(data[8:12])
        request = parse_get(message)
        if request is None or destination is None:
            continue
        unicast = destination in addresses
        sources = [destination] if unicast else addresses
        for n, source in enumerate(sources):
            info = struct.pack("@i4s4s", 0, socket.inet_aton(source), socket.inet_aton("0.0.0.0"))
            reply = answer(request, source)
            for _ in range(1 if unicast else 2):
                s.sendmsg([reply], [(socket.IPPROTO_IP, IP_PKTINFO, info)], 0, peer)
            # Paced, so that an asker slowed down by a busy machine still
            # finds room in its receive buffer.
            if n % 8 == 7:
                time.sleep(0.01)


if __name__ == "__main__":
    main()
