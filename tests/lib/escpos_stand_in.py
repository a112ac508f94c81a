#!/usr/bin/env python3
"""A stand-in ESC/POS printer on a pseudo-terminal, for the tests.

Writes the device path as its first JSON line, then one JSON line for each
command it receives, and answers real-time status requests (DLE EOT n) as a
printer in the condition last named on standard input would.
"""
import base64
import json
import os
import pty
import select
import sys
import tty

# Replies to DLE EOT 1 (printer), 2 (offline cause) and 4 (paper roll).
REPLIES = {
    "ready": {1: 0x12, 2: 0x12, 4: 0x12},
    "paper_out": {1: 0x1A, 2: 0x32, 4: 0x72},
    "cover_open": {1: 0x1A, 2: 0x16, 4: 0x12},
    "offline": {1: 0x1A, 2: 0x12, 4: 0x12},
    "silent": {},
}


def report(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def next_command(data):
    """The first whole command of data and its length, or None for too few bytes."""
    if data[:2] == b"\x10\x04":
        return ({"command": "status", "request": data[2]}, 3) if len(data) >= 3 else None
    if data[:2] == b"\x1b\x40":
        return {"command": "reset"}, 2
    if data[:2] == b"\x1b\x64":
        return ({"command": "feed", "lines": data[2]}, 3) if len(data) >= 3 else None
    if data[:3] == b"\x1d\x56\x42":
        return ({"command": "cut"}, 4) if len(data) >= 4 else None
    if data[:3] == b"\x1d\x76\x30":
        if len(data) < 8:
            return None
        bytes_wide = data[4] | data[5] << 8
        rows = data[6] | data[7] << 8
        end = 8 + bytes_wide * rows
        if len(data) < end:
            return None
        raster = base64.b64encode(bytes(data[8:end])).decode()
        return {"command": "raster", "bytes_wide": bytes_wide, "rows": rows, "data": raster}, end
    if len(data) < 3 and data[:1] in (b"\x10", b"\x1b", b"\x1d"):
        return None
    return {"command": "unknown", "byte": data[0]}, 1


def main():
    master, slave = pty.openpty()
    tty.setraw(slave)  # kept open, so that the printer programs come and go
    report({"device": os.ttyname(slave)})
    condition = "ready"
    received = bytearray()
    while True:
        readable, _, _ = select.select([master, sys.stdin], [], [])
        if sys.stdin in readable:
            line = sys.stdin.readline()
            if not line:
                return
            condition = line.strip()
            report({"condition": condition})
        if master in readable:
            received += os.read(master, 65536)
            while received:
                found = next_command(received)
                if found is None:
                    break
                command, length = found
                del received[:length]
                if command["command"] == "status" and command["request"] in REPLIES[condition]:
                    os.write(master, bytes([REPLIES[condition][command["request"]]]))
                report(command)


if __name__ == "__main__":
    main()
