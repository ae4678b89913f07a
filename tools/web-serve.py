#!/usr/bin/env python3
"""Serves the browser version's page on 127.0.0.1, compressed, and tells its transfer size.

    web-serve.py PAGE_DIR [--port N] [--open]   serve until stopped (port 0: any free port)
    web-serve.py PAGE_DIR --sizes               write PAGE_DIR/sizes.json and print the size

The first line printed while serving is the page's address. Files go out gzip-compressed to
browsers that accept it (every current one), so the transfer size is that of the compressed files.
"""
import argparse
import functools
import gzip
import http.server
import io
import json
import os
import sys
import threading
import webbrowser

COMPRESSED = (".html", ".js", ".css", ".wasm", ".data", ".json")


@functools.lru_cache(maxsize=64)
def compressed(path, mtime, size):
    with open(path, "rb") as f:
        return gzip.compress(f.read(), compresslevel=9, mtime=0)


def page_files(folder):
    return sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)))


def write_sizes(folder):
    """sizes.json (the loading bar's totals) and the page's transfer size, printed."""
    names = [n for n in page_files(folder) if n != "sizes.json"]
    sizes = {n: os.path.getsize(os.path.join(folder, n)) for n in names}
    with open(os.path.join(folder, "sizes.json"), "w") as f:
        json.dump(sizes, f, indent=1, sort_keys=True)
    sent = 0
    for n in names + ["sizes.json"]:
        p = os.path.join(folder, n)
        st = os.stat(p)
        sent += len(compressed(p, st.st_mtime, st.st_size)) if n.endswith(COMPRESSED) else st.st_size
    raw = sum(sizes.values())
    print(f"page: {raw / 1e6:.2f} MB in {len(names) + 1} files, {sent / 1e6:.2f} MB transferred "
          f"(gzip)")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream", ".json": "application/json"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Always the latest build: the page's own offline copy is the service worker's.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and path.endswith(COMPRESSED) and os.path.isfile(path)):
            return super().send_head()
        st = os.stat(path)
        body = compressed(path, st.st_mtime, st.st_size)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page")
    parser.add_argument("--port", type=int, default=8026)
    parser.add_argument("--open", action="store_true", help="open the page in the browser")
    parser.add_argument("--sizes", action="store_true", help="write sizes.json and exit")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.page, "index.html")):
        sys.exit(f"web-serve: no page in {args.page}")
    if args.sizes:
        write_sizes(args.page)
        return
    handler = functools.partial(Handler, directory=args.page)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as e:
        sys.exit(f"web-serve: cannot listen on 127.0.0.1:{args.port} ({e.strerror}); "
                 f"another port: --port N")
    address = f"http://127.0.0.1:{server.server_address[1]}/"
    print(address, flush=True)
    if args.open:
        threading.Timer(0.3, webbrowser.open, [address]).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
