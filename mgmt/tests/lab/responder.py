#!/usr/bin/python3
"""Answers v1 requests on 127.0.0.1:PORT in ways snmpd never does, then exits
after COUNT requests.

Modes: stuck (always 1.3.6.1.2.1.1.5.0, so a walk does not move forward),
null (1.3.6.1.2.1.1.7.0 = NULL), error5 (error-status 5)."""
import socket
import sys

from lab_ber import enc_len, tlv

OID_5 = bytes.fromhex("2b06010201010500")
OID_7 = bytes.fromhex("2b06010201010700")


def length(data, i):
    first = data[i]
    if first < 0x80:
        return first, i + 1
    n = first & 0x7F
    return int.from_bytes(data[i + 1:i + 1 + n], "big"), i + 1 + n


def request_id(data):
    _, i = length(data, 1)           # version tag
    n, j = length(data, i + 1)
    i = j + n                        # community tag
    n, j = length(data, i + 1)
    i = j + n                        # PDU tag
    _, j = length(data, i + 1)       # request-id tag
    n, k = length(data, j + 1)
    return data[k:k + n]


def main():
    port, mode, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", port))
    print("ready", flush=True)
    for _ in range(count):
        data, peer = s.recvfrom(2048)
        oid = OID_5 if mode == "stuck" else OID_7
        value = tlv(0x05, b"") if mode == "null" else tlv(0x02, b"\x07")
        status = 5 if mode == "error5" else 0
        binding = tlv(0x30, tlv(0x06, oid) + value)
        pdu = tlv(0xA2, tlv(0x02, request_id(data)) + tlv(0x02, bytes([status])) +
                  tlv(0x02, b"\x00") + tlv(0x30, binding))
        s.sendto(tlv(0x30, tlv(0x02, b"\x00") + tlv(0x04, b"walnut") + pdu), peer)


main()
