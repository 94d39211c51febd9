#!/usr/bin/env python3
"""A loopback TCP proxy to a PostgreSQL server that adds a fixed delay to every round trip.

Each chunk the client sends is held DELAY ms before it is forwarded (in order), so each
request-answer exchange costs DELAY ms more, as on a network with that round-trip time (a
chunk that arrives while an earlier one is held waits for it too). It
counts round trips: every client chunk that follows an answer from the server starts one.

    rtproxy.py --delay-ms 0.5 --target /socket/dir/.s.PGSQL.5432 [--port-file FILE]
               [--stats-file FILE] [--lifetime 900]

Listens on 127.0.0.1 at a free port (written to --port-file, else printed), forwards to the
server's Unix socket (or HOST:PORT), and ends by itself after --lifetime seconds or on
SIGTERM. The count so far is in --stats-file ("round_trips N"), rewritten at every new round
trip. Threads with time.sleep hold the chunks: an event loop's timers round sub-millisecond
delays up to a whole millisecond. The proxy's own cost shows in a run with --delay-ms 0.
"""
import argparse
import os
import signal
import socket
import sys
import threading
import time


class Stats:
    def __init__(self, path):
        self.path = path
        self.round_trips = 0
        self.lock = threading.Lock()

    def new_round_trip(self):
        with self.lock:
            self.round_trips += 1
            if self.path:
                with open(self.path, "w", encoding="ascii") as f:
                    f.write(f"round_trips {self.round_trips}\n")


def connect(target):
    if target.startswith("/"):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect(target)
    else:
        host, port = target.rsplit(":", 1)
        s = socket.create_connection((host, int(port)))
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s


def serve(client, target, delay, stats):
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    try:
        server = connect(target)
    except OSError:
        client.close()
        return
    state = {"answered": True}

    # A request is one chunk followed by a wait for the answer: holding it in the reading
    # thread delays each round trip by exactly the delay, with no hand-over between threads.
    def upstream():
        try:
            while True:
                data = client.recv(65536)
                if not data:
                    break
                due = time.monotonic() + delay
                if state["answered"]:
                    state["answered"] = False
                    stats.new_round_trip()
                wait = due - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
                server.sendall(data)
        except OSError:
            pass
        finally:
            for s in (server, client):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def downstream():
        try:
            while True:
                data = server.recv(65536)
                if not data:
                    break
                state["answered"] = True
                client.sendall(data)
        except OSError:
            pass
        finally:
            try:
                client.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    threads = [threading.Thread(target=f, daemon=True) for f in (upstream, downstream)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    server.close()
    client.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--delay-ms", type=float, required=True)
    ap.add_argument("--target", required=True, help="Unix socket path, or HOST:PORT")
    ap.add_argument("--port-file")
    ap.add_argument("--stats-file")
    ap.add_argument("--lifetime", type=float, default=900)
    args = ap.parse_args()
    stats = Stats(args.stats_file)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    listener.settimeout(0.5)
    port = listener.getsockname()[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w", encoding="ascii") as f:
            f.write(f"{port}\n")
        os.replace(args.port_file + ".tmp", args.port_file)
    else:
        print(port, flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    end = time.monotonic() + args.lifetime
    while not stop.is_set():
        if time.monotonic() > end:
            print("rtproxy: lifetime over, stopping", file=sys.stderr)
            break
        try:
            client, _ = listener.accept()
        except socket.timeout:
            continue
        except OSError:
            break
        threading.Thread(target=serve, args=(client, args.target, args.delay_ms / 1000.0, stats), daemon=True).start()
    listener.close()


if __name__ == "__main__":
    main()
