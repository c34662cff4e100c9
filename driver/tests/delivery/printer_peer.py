#!/usr/bin/python3
"""A raw-port printer on a free loopback port for one job.

    printer_peer.py MODE OUT

Prints "ready PORT" on standard output, takes one connection and keeps what
it reads in OUT:
  whole     reads to the sender's end, then closes;
  half      reads 100,000 bytes, ends its side of the connection and reads
            no more (a small receive buffer, so the rest stays with the
            sender), then closes once standard input ends.
Every wait has a deadline of 120 s.
"""
import select
import socket
import sys

mode, out = sys.argv[1], sys.argv[2]
listener = socket.socket()
if mode == "half":
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
listener.bind(("127.0.0.1", 0))
listener.listen(1)
listener.settimeout(120)
print("ready", listener.getsockname()[1], flush=True)
conn, _ = listener.accept()
conn.settimeout(120)
got = bytearray()
limit = 100000 if mode == "half" else None
while limit is None or len(got) < limit:
    piece = conn.recv(65536 if limit is None else min(65536, limit - len(got)))
    if not piece:
        break
    got += piece
open(out, "wb").write(got)
if mode == "half":
    conn.shutdown(socket.SHUT_WR)
    select.select([sys.stdin], [], [], 120)
conn.close()
