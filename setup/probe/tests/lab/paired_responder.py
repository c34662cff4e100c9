#!/usr/bin/python3
"""A lab agent that answers the IPv4 broadcast search only once the IPv6
search has reached it (at once if it came first): a client that runs the
IPv4 search and then the IPv6 one finds it over IPv6 alone.

    paired_responder.py MAC

Runs in an agent namespace (its IPv4 address and its link-local address).
Answers GET of sysObjectID.0 with a supported printer's identifier (over
IPv6 at once, over IPv4 once an IPv6 request came) and GET of
ifPhysAddress.1 with MAC (12 hexadecimal digits) at once, from the
address each request went to. Prints "ready" when it listens; runs until
killed."""
import os
import select
import socket
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../mgmt/tests/lab"))
from lab_ber import tlv  # noqa: E402

PRINTER = (1, 3, 6, 1, 4, 1, 66604, 1, 11, 93, 1)
SYS_OBJECT_ID = bytes.fromhex("2b06010201010200")
PHYS_ADDRESS = bytes.fromhex("2b060102010202010601")


def enc_int(v):
    return tlv(0x02, v.to_bytes(max(1, (v.bit_length() + 8) // 8), "big", signed=True))


def enc_oid(parts):
    out = bytes([parts[0] * 40 + parts[1]])
    for p in parts[2:]:
        groups = [p & 0x7F]
        p >>= 7
        while p:
            groups.insert(0, 0x80 | (p & 0x7F))
            p >>= 7
        out += bytes(groups)
    return out


def read_tlv(data, i):
    n = data[i + 1]
    j = i + 2
    if n & 0x80:
        k = n & 0x7F
        n = int.from_bytes(data[j:j + k], "big")
        j += k
    return data[i], data[j:j + n], j + n


def request(message):
    """The request id and the first binding's name."""
    _, body, _ = read_tlv(message, 0)
    _, _, i = read_tlv(body, 0)      # version
    _, _, i = read_tlv(body, i)      # community
    _, pdu, _ = read_tlv(body, i)
    _, rid, i = read_tlv(pdu, 0)
    _, _, i = read_tlv(pdu, i)       # error status
    _, _, i = read_tlv(pdu, i)       # error index
    _, bindings, _ = read_tlv(pdu, i)
    _, first, _ = read_tlv(bindings, 0)
    _, name, _ = read_tlv(first, 0)
    return int.from_bytes(rid, "big", signed=True), name


def answer(rid, name, value):
    pdu = tlv(0xA2, enc_int(rid) + enc_int(0) + enc_int(0) + tlv(0x30, tlv(0x30, tlv(0x06, name) + value)))
    return tlv(0x30, enc_int(0) + tlv(0x04, b"walnut") + pdu)


def main():
    mac = bytes.fromhex(sys.argv[1])
    s4 = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s4.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s4.bind(("0.0.0.0", 161))
    s6 = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
    s6.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
    s6.bind(("::", 161))
    print("ready", flush=True)
    held = []  # IPv4 searches waiting for an IPv6 one
    six_seen = False
    while True:
        ready, _, _ = select.select([s4, s6], [], [])
        for s in ready:
            data, peer = s.recvfrom(4096)
            try:
                rid, name = request(data)
            except (IndexError, ValueError):
                continue
            if name == PHYS_ADDRESS:
                s.sendto(answer(rid, name, tlv(0x04, mac)), peer)
            elif name == SYS_OBJECT_ID and s is s4 and six_seen:
                s.sendto(answer(rid, name, tlv(0x06, enc_oid(PRINTER))), peer)
            elif name == SYS_OBJECT_ID and s is s4:
                held.append((rid, peer))
            elif name == SYS_OBJECT_ID:
                six_seen = True
                s.sendto(answer(rid, name, tlv(0x06, enc_oid(PRINTER))), peer)
                for rid4, peer4 in held:
                    s4.sendto(answer(rid4, SYS_OBJECT_ID, tlv(0x06, enc_oid(PRINTER))), peer4)
                held = []


if __name__ == "__main__":
    main()
