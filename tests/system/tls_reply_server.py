#!/usr/bin/env python3
# A TLS server on 127.0.0.1 for the tests under Wine: one fixed reply to every request, ended
# with close_notify or by a bare close of the socket, as someone on the path would cut it.
# Usage: tls_reply_server.py PEM end|cut REPLY_BODY; prints its port, serves until killed.
import socket
import ssl
import sys

pem, ending, body = sys.argv[1], sys.argv[2], sys.argv[3]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(pem)
listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(4)
print(listener.getsockname()[1], flush=True)
while True:
    plain, _ = listener.accept()
    plain.settimeout(30)
    try:
        connection = context.wrap_socket(plain, server_side=True)
        head = b""
        while b"\r\n\r\n" not in head and len(head) < 65536:
            received = connection.recv(4096)
            if not received:
                break
            head += received
        connection.sendall(b"HTTP/1.0 200 OK\r\n\r\n" + body.encode())
        if ending == "end":
            # Sends close_notify; the client closes without one of its own.
            try:
                connection.unwrap()
            except (OSError, ssl.SSLError):
                pass
        # Closing the TLS socket itself sends nothing more: a bare close.
        connection.close()
    except (OSError, ssl.SSLError):
        plain.close()
