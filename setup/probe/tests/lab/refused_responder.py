#!/usr/bin/python3
"""A lab agent whose answers a careful SNMP client must refuse.

    refused_responder.py ADDRESS OTHER_ADDRESS

Runs in an agent namespace holding both addresses. To a GET sent to ADDRESS
it answers, each in a datagram of its own and from ADDRESS port 161 unless
said: an indefinite length, a 31st binding, a 61st sub-identifier, a 33-byte
community, trailing bytes, a Trap, another request id, and the right answer
from OTHER_ADDRESS port 161. All of them carry the object identifier FORGED.
Then, as the last datagram, the right answer with GENUINE from ADDRESS.
Prints "ready" when it listens; runs until killed."""
import os
import socket
import sys

# The BER pieces the management library's lab responders share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../mgmt/tests/lab"))
from lab_ber import enc_len, tlv  # noqa: E402

FORGED = (1, 3, 6, 1, 4, 1, 666, 6)
GENUINE = (1, 3, 6, 1, 4, 1, 66604, 1, 11, 93, 1)
NAME = (1, 3, 6, 1, 2, 1, 1, 2, 0)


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
    return tlv(0x06, out)


def read_tlv(data, i):
    n = data[i + 1]
    j = i + 2
    if n & 0x80:
        k = n & 0x7F
        n = int.from_bytes(data[j:j + k], "big")
        j += k
    return data[i], data[j:j + n], j + n


def request_id(message):
    _, body, _ = read_tlv(message, 0)
    _, _, i = read_tlv(body, 0)      # version
    _, _, i = read_tlv(body, i)      # community
    _, pdu, _ = read_tlv(body, i)
    _, rid, _ = read_tlv(pdu, 0)
    return int.from_bytes(rid, "big", signed=True)


def message(rid, bindings, community=b"walnut", pdu_tag=0xA2):
    pdu = tlv(pdu_tag, enc_int(rid) + enc_int(0) + enc_int(0) + tlv(0x30, bindings))
    return tlv(0x30, enc_int(0) + tlv(0x04, community) + pdu)


def binding(name, value):
    return tlv(0x30, enc_oid(name) + enc_oid(value))


def refused(rid):
    forged = binding(NAME, FORGED)
    whole = message(rid, forged)
    _, body, _ = read_tlv(whole, 0)
    trap = tlv(0x30, enc_int(0) + tlv(0x04, b"walnut") +
               tlv(0xA4, enc_oid((1, 3, 6, 1, 4, 1, 666)) + tlv(0x40, bytes([192, 0, 2, 9])) + enc_int(6) +
                   enc_int(1) + tlv(0x43, b"\x05") + tlv(0x30, forged)))
    return [
        b"\x30\x80" + body + b"\x00\x00",
        message(rid, forged * 31),
        message(rid, tlv(0x30, tlv(0x06, bytes([0x2B] + [1] * 60)) + enc_oid(FORGED))),
        message(rid, forged, community=b"c" * 33),
        whole + b"\x00",
        trap,
        message(rid + 1, forged),
    ]


def main():
    address, other = sys.argv[1], sys.argv[2]
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((address, 161))
    o = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    o.bind((other, 161))
    print("ready", flush=True)
    while True:
        data, peer = s.recvfrom(4096)
        rid = request_id(data)
        for datagram in refused(rid):
            s.sendto(datagram, peer)
        o.sendto(message(rid, binding(NAME, FORGED)), peer)
        s.sendto(message(rid, binding(NAME, GENUINE)), peer)


if __name__ == "__main__":
    main()
