#!/usr/bin/env python3
"""A loopback TCP proxy to a PostgreSQL server that adds a fixed delay to every round trip.

Each chunk the client sends is held DELAY ms before it is forwarded (in order), so each
request-answer exchange costs DELAY ms more, as on a network with that round-trip time. It
counts round trips: every client chunk that follows an answer from the server starts one.

    rtproxy.py --delay-ms 0.5 --target /socket/dir/.s.PGSQL.5432 [--port-file FILE]
               [--stats-file FILE] [--lifetime 900]

Listens on 127.0.0.1 at a free port (written to --port-file), forwards to the server's Unix
socket (or HOST:PORT), and ends by itself after --lifetime seconds or on SIGTERM. The count so
far is in --stats-file ("round_trips N"), rewritten at every new round trip.
"""
import argparse
import asyncio
import os
import signal
import sys
import time


class Stats:
    def __init__(self, path):
        self.path = path
        self.round_trips = 0

    def write(self):
        if self.path:
            with open(self.path, "w", encoding="ascii") as f:
                f.write(f"round_trips {self.round_trips}\n")


async def pipe_delayed(reader, writer, delay, on_chunk):
    """Forwards chunks in order, each one `delay` seconds after it arrived."""
    queue = asyncio.Queue()

    async def sender():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            writer.write(data)
            await writer.drain()

    task = asyncio.create_task(sender())
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            on_chunk()
            queue.put_nowait((time.monotonic() + delay, data))
    finally:
        queue.put_nowait((0, None))
        await task


async def pipe(reader, writer, on_chunk):
    while True:
        data = await reader.read(65536)
        if not data:
            break
        on_chunk()
        writer.write(data)
        await writer.drain()


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--delay-ms", type=float, required=True)
    ap.add_argument("--target", required=True, help="Unix socket path, or HOST:PORT")
    ap.add_argument("--port-file")
    ap.add_argument("--stats-file")
    ap.add_argument("--lifetime", type=float, default=900)
    args = ap.parse_args()
    delay = args.delay_ms / 1000.0
    stats = Stats(args.stats_file)

    async def handle(client_reader, client_writer):
        if ":" in args.target and not args.target.startswith("/"):
            host, port = args.target.rsplit(":", 1)
            server_reader, server_writer = await asyncio.open_connection(host, int(port))
        else:
            server_reader, server_writer = await asyncio.open_unix_connection(args.target)
        state = {"answered": True}

        def upstream():
            if state["answered"]:
                stats.round_trips += 1
                state["answered"] = False
                stats.write()

        def downstream():
            state["answered"] = True

        try:
            await asyncio.gather(pipe_delayed(client_reader, server_writer, delay, upstream),
                                 pipe(server_reader, client_writer, downstream))
        except (ConnectionError, asyncio.IncompleteReadError, asyncio.CancelledError):
            pass  # a side closed, or the proxy is stopping
        finally:
            for w in (server_writer, client_writer):
                try:
                    w.close()
                except Exception:
                    pass
            stats.write()

    server = await asyncio.start_server(handle, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w", encoding="ascii") as f:
            f.write(f"{port}\n")
        os.replace(args.port_file + ".tmp", args.port_file)
    else:
        print(port, flush=True)
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    try:
        await asyncio.wait_for(stop.wait(), timeout=args.lifetime)
    except asyncio.TimeoutError:
        print("rtproxy: lifetime over, stopping", file=sys.stderr)
    server.close()
    stats.write()


if __name__ == "__main__":
    asyncio.run(main())
