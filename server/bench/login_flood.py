#!/usr/bin/env python3
"""Floods POST /user/login with wrong passwords from many loopback addresses at once.

   login_flood.py PORT CONNECTIONS SECONDS ADDRESSES

Each of CONNECTIONS clients sends one login after another (a new connection each, from its
own source address among ADDRESSES addresses 127.1.x.y) for SECONDS seconds, and the answers
are counted by status. Prints "status count" lines."""
import asyncio
import collections
import json
import sys
import time

port, connections, seconds, addresses = (int(value) for value in sys.argv[1:5])
statuses = collections.Counter()


async def client(number, deadline):
    source = f"127.1.{number % addresses // 250}.{number % addresses % 250 + 1}"
    body = json.dumps({"username": f"flood{number}", "password": "wrong"}).encode()
    request = (
        f"POST /user/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
        f"Content-Type: application/json\r\nContent-Length: {len(body)}\r\n\r\n"
    ).encode() + body
    while time.monotonic() < deadline:
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port, local_addr=(source, 0))
            writer.write(request)
            await writer.drain()
            line = await asyncio.wait_for(reader.readline(), 60)
            statuses[int(line.split()[1]) if line else 0] += 1
            writer.close()
        except (OSError, asyncio.TimeoutError, IndexError, ValueError):
            statuses["failed"] += 1
            await asyncio.sleep(0.05)


async def main():
    deadline = time.monotonic() + seconds
    await asyncio.gather(*(client(number, deadline) for number in range(connections)))


asyncio.run(main())
for status, count in sorted(statuses.items(), key=str):
    print(status, count)
