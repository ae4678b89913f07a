#!/usr/bin/env python3
"""The browser version in headless Chromium, driven over the DevTools protocol (no other tools).

    web-check.py PAGE_DIR OUT_DIR             the page test: first round, screenshots, a kept setting
    web-check.py PAGE_DIR OUT_DIR --bench N [--with=--area=75]
                                              the frame rate with N elements of each kind
    web-check.py PAGE_DIR OUT_DIR --rounds N --seed S [--with=--count=300]
                                              N headless rounds in the page: lines and history

The page is served from 127.0.0.1 by web-serve.py. The test exits 0 when every step holds, 1 with
a line saying which did not, and 77 (skipped) when there is no Chromium.
"""
import argparse
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED = 77


class Failure(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """Chromium with its DevTools protocol on a pipe: commands on fd 3, answers on fd 4."""

    def __init__(self, binary, profile, size):
        to_r, self.to_w = os.pipe()
        self.from_r, from_w = os.pipe()
        flags = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-default-apps", "--mute-audio", "--remote-debugging-pipe",
                 f"--user-data-dir={profile}", f"--window-size={size[0]},{size[1]}",
                 "--lang=en-US", "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")  # Chromium's sandbox refuses to start as root

        def pipes():
            # Out of the way first, so that neither end lands on the other's number.
            a, b = os.dup(to_r), os.dup(from_w)
            os.dup2(a, 3)
            os.dup2(b, 4)

        # Not closed by Popen: fds 3 and 4 are made in the child, after its closing step.
        self.process = subprocess.Popen([binary] + flags, preexec_fn=pipes, close_fds=False,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_r)
        os.close(from_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def _read_message(self, timeout):
        deadline = time.time() + timeout
        while b"\0" not in self.buffer:
            import select
            left = deadline - time.time()
            if left <= 0:
                raise Failure("the browser did not answer in time")
            ready, _, _ = select.select([self.from_r], [], [], left)
            if ready:
                chunk = os.read(self.from_r, 1 << 20)
                if not chunk:
                    raise Failure("the browser closed its pipe")
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, timeout=30, session=True, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_w, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message(timeout)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise Failure(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            self.events.append(reply)

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            try:
                self.events.append(self._read_message(max(0.01, end - time.time())))
            except Failure as e:
                if "in time" not in str(e):
                    raise

    def console(self):
        """Console lines so far, in order."""
        lines = []
        for e in self.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", "")))
                                      for a in e["params"]["args"]))
        return lines

    def open_page(self):
        target = self.call("Target.createTarget", session=False, url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", session=False, targetId=target,
                                 flatten=True)["sessionId"]
        self.call("Runtime.enable")
        self.call("Page.enable")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            value = self.evaluate(expression)
            if value:
                return value
            self.pump(0.05)
        raise Failure(f"{what} did not happen within {timeout} s")

    def size(self, width, height):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)

    def screenshot(self, path):
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        with open(path, "wb") as f:
            f.write(data)
        return data

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except (Failure, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def png_pixels(data):
    """Width, height and rows of RGB(A) bytes of an 8-bit PNG (what the browser writes)."""
    pos, chunks, width = 8, b"", 0
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[:4], "big"), int.from_bytes(body[4:8], "big")
            channels = {2: 3, 6: 4}[body[9]]
        elif kind == b"IDAT":
            chunks += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(chunks), width * channels, [], None
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        prev = prev or bytearray(stride)
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b, c = prev[x], prev[x - channels] if x >= channels else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def arena_has_elements(data):
    """Whether the middle of the picture holds pictures on a plain ground: a good share of its
    pixels far from the commonest colour, in many colours."""
    width, height, channels, rows = png_pixels(data)
    counts, samples = {}, []
    for y in range(height * 3 // 10, height * 7 // 10, 3):
        for x in range(width // 10, width * 9 // 10, 3):
            px = tuple(rows[y][x * channels:x * channels + 3])
            samples.append(px)
            key = tuple(v // 16 for v in px)
            counts[key] = counts.get(key, 0) + 1
    ground = max(counts, key=counts.get)
    far = sum(1 for p in samples if sum(abs(v // 16 - g) for v, g in zip(p, ground)) > 3)
    return far / len(samples), len(counts)


def serve(page):
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "web-serve.py"), page,
                               "--port", str(port)], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    address = server.stdout.readline().strip()
    if not address.startswith("http://"):
        raise Failure("the page server did not start")
    return server, address


def page_test(browser, address, out):
    browser.size(540, 960)
    opened = time.time()
    browser.call("Page.navigate", url=address + "?--lang=German")
    browser.wait_for("document.body.dataset.round", 30, "the first round")
    first = time.time() - opened
    print(f"web-check: first round on screen {first:.2f} s after the page was opened")
    browser.pump(1.5)
    portrait = browser.screenshot(os.path.join(out, "web-portrait.png"))
    share, colours = arena_has_elements(portrait)
    print(f"web-check: portrait 540 x 960: {share:.1%} of the arena off its ground, "
          f"{colours} colours")
    if share < 0.01 or colours < 12:
        raise Failure("the portrait screenshot shows no elements in the arena")
    browser.size(1280, 720)
    browser.pump(1.5)
    landscape = browser.screenshot(os.path.join(out, "web-landscape.png"))
    share, colours = arena_has_elements(landscape)
    print(f"web-check: landscape 1280 x 720: {share:.1%} of the arena off its ground, "
          f"{colours} colours")
    if share < 0.01 or colours < 12:
        raise Failure("the landscape screenshot shows no elements in the arena")
    language = browser.evaluate("document.body.dataset.language")
    if language != "German":
        raise Failure(f"--lang=German gave the language {language}")
    # The storage takes changes within a second; then the page starts again without the option.
    browser.pump(2.5)
    browser.call("Page.navigate", url=address)
    browser.wait_for("document.body.dataset.round", 30, "the first round after the reload")
    language = browser.evaluate("document.body.dataset.language")
    print(f"web-check: after a reload the language is {language}")
    if language != "German":
        raise Failure("the chosen language did not survive a reload of the page")
    # A picture dropped on the page reaches the collection browser as a tile.
    picture = os.path.join(HERE, "..", "tests", "data", "images", "good", "grey-interlaced.png")
    drag = {"items": [], "files": [os.path.abspath(picture)], "dragOperationsMask": 1}
    for kind in ("dragEnter", "dragOver", "drop"):
        browser.call("Input.dispatchDragEvent", type=kind, x=270, y=480, data=drag)
    end = time.time() + 10
    while not any(l.startswith("imported grey-interlaced.png") for l in browser.console()):
        if time.time() > end:
            raise Failure("a picture dropped on the page did not become a tile")
        browser.pump(0.1)
    print("web-check: a picture dropped on the page became a tile")
    problems = [l for l in browser.console() if "error" in l.lower() and "| error" not in l]
    for line in problems:
        print(f"web-check: console: {line}")


def query_of(options):
    """"--count=300" options as the page's query: &--count=300."""
    return "".join("&" + o for o in options)


def bench(browser, address, count, extra, seconds=21):
    """The page's frame rate with `count` elements of each kind, over spans of five seconds after
    the first (which holds the start): each span and their median."""
    browser.size(540, 960)
    browser.call("Page.navigate",
                 url=address + f"?--count={count}&--seed=1&--log-level=info" + query_of(extra))
    browser.wait_for("document.body.dataset.round", 60, "the first round")
    browser.pump(seconds)
    spans = [l for l in browser.console() if "frames a second shown" in l][1:]
    if not spans:
        raise Failure("the page reported no frame rate")
    shown = sorted(float(l.split("app | web | ")[1].split()[0]) for l in spans)
    for line in spans:
        print(f"web-check: {line}")
    print(f"web-check: {3 * count} elements: median {shown[len(shown) // 2]:.1f} frames a second "
          f"shown, over {len(shown)} spans; rounds begun: "
          f"{browser.evaluate('document.body.dataset.round')}")


def rounds(browser, address, count, seed, extra, timeout=1200):
    """Prints the page's round lines and its round history (CSV), as the program prints them and
    writes them with --history."""
    query = f"?--headless&--rounds={count}&--seed={seed}&--history=/tmp/rounds.csv"
    query += query_of(extra)
    browser.call("Page.navigate", url=address + query)
    end = time.time() + timeout
    while time.time() < end:
        browser.pump(0.5)
        lines = browser.console()
        if any(l.startswith("totals:") for l in lines):
            for line in lines:
                if line.startswith(("round ", "totals:")):
                    print(line)
            print(browser.evaluate("Module.FS.readFile('/tmp/rounds.csv', {encoding: 'utf8'})"),
                  end="")
            return
    raise Failure("the headless rounds did not end in time")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page")
    parser.add_argument("out")
    parser.add_argument("--bench", type=int, help="elements of each kind")
    parser.add_argument("--rounds", type=int)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--with", dest="extra", action="append", default=[],
                        help="another option of the game, as --count=300 (--bench, --rounds)")
    args = parser.parse_args()
    binary = find_chromium()
    if not binary:
        print("web-check: SKIPPED: no Chromium on this machine (Debian: apt-get install chromium)")
        return SKIPPED
    os.makedirs(args.out, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="rps-web-check-")
    server = browser = None
    try:
        server, address = serve(args.page)
        browser = Browser(binary, profile, (540, 960))
        browser.open_page()
        if args.bench:
            bench(browser, address, args.bench, args.extra)
        elif args.rounds:
            rounds(browser, address, args.rounds, args.seed, args.extra)
        else:
            page_test(browser, address, args.out)
            print("web-check: passed")
        return 0
    except Failure as e:
        print(f"web-check: FAILED: {e}")
        if browser:
            for line in browser.console()[-20:]:
                print(f"web-check: console: {line}")
        return 1
    finally:
        if browser:
            browser.close()
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
