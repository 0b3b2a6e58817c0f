"""A loopback HTTP server for the soak: each request meets a fault chosen at random (with
a fixed seed), or a proper reply. Logs "time path fault" for each request on stdout."""
import random
import socket
import socketserver
import struct
import sys
import threading
import time

FAULTS = ["ok", "ok", "ok", "server_error", "garbage", "reset", "silence", "drip_line", "drip_lines",
          "early_close"]
chooser = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
lock = threading.Lock()


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        head = b""
        while b"\r\n\r\n" not in head and len(head) < 65536:
            chunk = self.request.recv(4096)
            if not chunk:
                return
            head += chunk
        with lock:
            fault = chooser.choice(FAULTS)
            print(f"{time.time():.3f} {head.split(b' ')[1].decode('latin-1')} {fault}", flush=True)
        send = self.request.sendall
        if fault == "ok":
            send(b"HTTP/1.0 200 OK\r\n\r\n203.0.113.7,soak")
        elif fault == "server_error":
            send(b"HTTP/1.0 503 Service Unavailable\r\n\r\nbusy")
        elif fault == "garbage":
            send(bytes(chooser.randrange(256) for _ in range(200)))
        elif fault == "reset":
            send(b"HTTP/1.0 200 OK\r\nContent-")
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        elif fault == "silence":
            time.sleep(60)
        elif fault == "drip_line":
            for byte in b"HTTP/1.0 200 OK\r\n" * 20:
                send(bytes([byte]))
                time.sleep(1)
        elif fault == "drip_lines":
            send(b"HTTP/1.0 200 OK\r\n")
            for i in range(100):
                send(b"X-Drip-%d: 1\r\n" % i)
                time.sleep(5)
        # early_close: nothing at all


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


with Server(("127.0.0.1", 0), Handler) as server:
    print(server.server_address[1], flush=True)
    server.serve_forever()
