#!/usr/bin/env python3
"""The report page of a batch run, opened in headless Chromium: no console error, every figure drawn
with a size, and the figures' part of a screenshot not blank. Driven through the DevTools protocol over
a pipe (standard library only). Exit status 0 passed, 1 failed, 77 skipped (no Chromium)."""
import argparse
import base64
import fcntl
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
TIMEOUT = 30.0  # seconds for one answer of the browser (a loaded machine is slow to start it)


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


class DevTools:
    """Commands and events of the DevTools protocol on the pipe of --remote-debugging-pipe."""

    def __init__(self, process, to_browser, from_browser):
        self.process, self.out, self.inp = process, to_browser, from_browser
        self.next_id, self.buffer, self.events = 0, b"", []
        self.deadline = time.monotonic() + TIMEOUT

    def _message(self):
        while b"\0" not in self.buffer:
            if time.monotonic() > self.deadline:
                fail("Chromium gave no answer within %d s" % TIMEOUT)
            chunk = os.read(self.inp, 1 << 20)
            if not chunk:
                fail("Chromium closed its pipe (exit status %s)" % self.process.poll())
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, session=None, **params):
        self.deadline = time.monotonic() + TIMEOUT
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.out, json.dumps(message).encode() + b"\0")
        while True:
            m = self._message()
            if m.get("id") == self.next_id:
                if "error" in m:
                    fail("%s: %s" % (method, m["error"]))
                return m.get("result", {})
            self.events.append(m)

    def wait_event(self, method):
        self.deadline = time.monotonic() + TIMEOUT
        for i, m in enumerate(self.events):
            if m.get("method") == method:
                return self.events.pop(i)
        while True:
            m = self._message()
            if m.get("method") == method:
                return m
            self.events.append(m)


def png_pixels(data):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("the screenshot is not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        fail("screenshot PNG of an unexpected kind %s" % (header,))
    bpp = 3 if colour == 2 else 4
    raw, stride, rows, previous = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, bpp)])
        previous = line
    return width, height, rows


# Every figure of the page: whether its picture was decoded, its own size and where it is drawn.
FIGURES = """JSON.stringify([...document.querySelectorAll('figure img')].map(i => {
  const r = i.getBoundingClientRect();
  return {ok: i.complete && i.naturalWidth > 0, w: i.clientWidth, h: i.clientHeight,
          x: r.left + i.clientLeft + window.scrollX, y: r.top + i.clientTop + window.scrollY, alt: i.alt};
}))"""
COUNTS = """JSON.stringify({tables: document.querySelectorAll('table').length,
  screens: document.querySelectorAll('pre.screen').length, title: document.title})"""


def start_browser(chromium, profile):
    """Headless Chromium answering on a pipe."""
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
             "--remote-debugging-pipe", "--hide-scrollbars", "about:blank"]
    if os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")
    # The browser reads commands on its descriptor 3 and answers on 4: its ends of the two pipes are
    # moved above 10 first, so that they become 3 and 4 in the child whatever numbers they had.
    to_read, to_browser = os.pipe()
    from_browser, to_write = os.pipe()
    high_read, high_write = fcntl.fcntl(to_read, fcntl.F_DUPFD, 10), fcntl.fcntl(to_write, fcntl.F_DUPFD, 10)
    for fd in (to_read, to_write):
        os.close(fd)
    process = subprocess.Popen([chromium] + flags, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, pass_fds=(3, 4, high_read, high_write),
                               preexec_fn=lambda: (os.dup2(high_read, 3), os.dup2(high_write, 4)))
    os.close(high_read)
    os.close(high_write)
    return DevTools(process, to_browser, from_browser)


def stop_browser(tools):
    try:
        tools.call("Browser.close")
    except Failure:
        pass
    try:
        tools.process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        tools.process.kill()
        tools.process.wait()


def check_page(tools, page, expected_figures):
    """Opens `page` in a tab of its own and checks it; returns what the page counts."""
    target = tools.call("Target.createTarget", url="about:blank")["targetId"]
    session = tools.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
    tools.events = []
    for domain in ("Page.enable", "Runtime.enable", "Log.enable"):
        tools.call(domain, session)
    tools.call("Emulation.setDeviceMetricsOverride", session, width=1200, height=900, deviceScaleFactor=1,
               mobile=False)
    tools.call("Page.navigate", session, url="file://" + os.path.abspath(page))
    tools.wait_event("Page.loadEventFired")
    figures = json.loads(tools.call("Runtime.evaluate", session, expression=FIGURES,
                                    returnByValue=True)["result"]["value"])
    counts = json.loads(tools.call("Runtime.evaluate", session, expression=COUNTS,
                                   returnByValue=True)["result"]["value"])
    shots = []
    for f in figures:
        if f["w"] >= 1 and f["h"] >= 1:
            clip = {"x": f["x"], "y": f["y"], "width": f["w"], "height": f["h"], "scale": 1}
            shots.append(tools.call("Page.captureScreenshot", session, format="png", clip=clip,
                                    captureBeyondViewport=True)["data"])
        else:
            shots.append(None)
    # Messages the page gave while it loaded: console errors, exceptions, blocked or failed loads.
    problems = []
    for m in tools.events:
        method, p = m.get("method"), m.get("params", {})
        if m.get("sessionId") != session:
            continue
        if method == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
            problems.append("console: %s" % [a.get("value") for a in p.get("args", [])])
        elif method == "Runtime.exceptionThrown":
            problems.append("exception: %s" % p.get("exceptionDetails", {}).get("text"))
        elif method == "Log.entryAdded" and p.get("entry", {}).get("level") == "error":
            problems.append("log: %s" % p["entry"].get("text"))
    tools.call("Target.closeTarget", targetId=target)
    if problems:
        fail("%s: the page logged errors:\n  %s" % (page, "\n  ".join(problems)))
    if len(figures) != expected_figures:
        fail("%s: %d figures, %d expected" % (page, len(figures), expected_figures))
    for f, shot in zip(figures, shots):
        if not f["ok"] or shot is None:
            fail("%s: figure '%s' not drawn (%s x %s)" % (page, f["alt"], f["w"], f["h"]))
        width, height, rows = png_pixels(base64.b64decode(shot))
        colours = {}
        for row in rows:
            for px in row:
                colours[px] = colours.get(px, 0) + 1
        other = width * height - max(colours.values())
        if other < 0.005 * width * height:
            fail("%s: figure '%s' is blank on the screenshot (%d of %d pixels differ from its background)"
                 % (page, f["alt"], other, width * height))
        print("figure '%s': %d x %d, %d colours, %.1f %% of pixels drawn"
              % (f["alt"], f["w"], f["h"], len(colours), 100.0 * other / (width * height)))
    return counts


# Pages the check must refuse: a figure that is all white, a figure whose picture is not one, and a
# page that logs an error.
WHITE = ("data:image/svg+xml;base64,"
         + base64.b64encode(b'<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">'
                            b'<rect width="300" height="200" fill="#fff"/></svg>').decode())
BAD_PAGES = (
    ("blank", '<figure><img src="%s" alt="white"></figure>' % WHITE),
    ("not drawn", '<figure><img src="data:image/png;base64,AAAA" alt="broken"></figure>'),
    ("logged errors", '<figure><img src="%s" alt="white"></figure><script>console.error("bad")</script>' % WHITE),
)


def refuses_bad_pages(tools, work):
    for n, (expected, body) in enumerate(BAD_PAGES):
        page = os.path.join(work, "bad%d.html" % n)
        with open(page, "w", encoding="utf-8") as f:
            f.write('<!DOCTYPE html><html><head><meta charset="utf-8"><title>bad</title></head><body>%s</body></html>'
                    % body)
        try:
            check_page(tools, page, 1)
        except Failure as e:
            if expected not in str(e):
                fail("a bad page was refused for another reason than '%s': %s" % (expected, e))
            continue
        fail("a page with a figure %s was not refused" % expected)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--telvanor", required=True)
    parser.add_argument("--share", required=True)
    args = parser.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("SKIPPED: chromium is not installed (scripts/install-deps.sh installs the Debian package)")
        return SKIP
    work = tempfile.mkdtemp(prefix="telvanor-report-")
    tools = None
    try:
        tools = start_browser(chromium, os.path.join(work, "profile"))
        refuses_bad_pages(tools, work)
        run = os.path.join(work, "run")
        shutil.copytree(args.share, run)
        # A link with a BER plot, its two tables and results; and an equalized link with two plots and
        # a picture of the equalizer's own graphics screen.
        for canal, figures, tables in (("QAM16BER", 1, 3), ("EQ16QAM", 3, 1)):
            report = os.path.join(work, canal)
            done = subprocess.run([os.path.abspath(args.telvanor), "--run", canal, "--report", report], cwd=run,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=TIMEOUT)
            if done.returncode != 0:
                fail("telvanor --run %s --report ended with %d: %s" % (canal, done.returncode, done.stderr.decode()))
            counts = check_page(tools, os.path.join(report, "index.html"), figures)
            if counts["tables"] < tables or counts["screens"] < 1:
                fail("%s: %s" % (canal, counts))
            print("%s: %s" % (canal, counts))
    except Failure as e:
        print("FAIL: %s" % e)
        return 1
    finally:
        if tools:
            stop_browser(tools)
        shutil.rmtree(work, ignore_errors=True)
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
