#!/usr/bin/python3
"""Starts the viewer on an X display and measures what a user waits for.

    probe.py PROGRAM_DIR SECONDS [--menu-opens N] [--hover FX,FY]

Runs PROGRAM_DIR/tallyscope (which reads PROGRAM_DIR/QuorvexServer/
QuorvexServer.log) with its timing log switched on, and prints:
  - the time from start until its window is mapped,
  - the time from the end of its first parse until the window was back in
    its event loop with the data drawn,
  - with --menu-opens, the time from a click on the "File" menu to the menu
    being mapped, for N clicks spread over the run,
  - the longest time the window's thread spent swapping in a growth answer,
  - with --hover, whether the program survives the pointer resting on a
    point of its window (FX, FY: fractions of its width and height),
  - whether it is still running at the end, and its peak resident memory.
The X events are read from the display itself (MapNotify on the root), so
the figures include the X round trips a user has.
"""
import os
import re
import select
import subprocess
import sys
import threading
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

TIMING = re.compile(r"(parse done|shown|idle) at (\d+): ticket (\d+)(.*)")


def now_ms():
    return time.time() * 1000.0


class Viewer:
    def __init__(self, program_dir):
        env = dict(os.environ, QT_LOGGING_RULES="tallyscope.timing.debug=true")
        self.start = now_ms()
        self.proc = subprocess.Popen([os.path.join(program_dir, "tallyscope")], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True)
        self.events = []   # (kind, ms, ticket, rest)
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            m = TIMING.search(line)
            if m:
                with self.lock:
                    self.events.append((m.group(1), int(m.group(2)), int(m.group(3)), m.group(4)))

    def timings(self):
        with self.lock:
            return list(self.events)

    def peak_mb(self):
        try:
            with open("/proc/%d/status" % self.proc.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1]) / 1024.0
        except OSError:
            pass
        return -1.0

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def wait_map(d, root, override, timeout):
    """Waits for a top-level window to be mapped; returns (ms, window)."""
    end = time.time() + timeout
    while time.time() < end:
        while d.pending_events():
            e = d.next_event()
            if e.type == X.MapNotify and bool(e.override) == override:
                return now_ms(), e.window
        select.select([d], [], [], 0.002)
    return None, None


def wait_unmap(d, window, timeout):
    end = time.time() + timeout
    while time.time() < end:
        while d.pending_events():
            e = d.next_event()
            if e.type == X.UnmapNotify and e.window == window:
                return True
        select.select([d], [], [], 0.002)
    return False


def main():
    program_dir, seconds = sys.argv[1], float(sys.argv[2])
    opens = int(sys.argv[sys.argv.index("--menu-opens") + 1]) if "--menu-opens" in sys.argv else 0
    hover = sys.argv[sys.argv.index("--hover") + 1] if "--hover" in sys.argv else None
    d = display.Display()
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()

    viewer = Viewer(program_dir)
    mapped, window = wait_map(d, root, False, 30)
    if mapped is None:
        print("window appears: never (30 s)")
        viewer.stop()
        return 1
    print("window appears: %.0f ms after start" % (mapped - viewer.start))

    # The first parse and the answer it brings.
    end = time.time() + 120
    first = None
    while time.time() < end and first is None:
        for kind, ms, ticket, rest in viewer.timings():
            if kind == "parse done" and "load" in rest:
                idle = [m for k, m, t, r in viewer.timings() if k == "idle" and t == ticket]
                if idle:
                    first = (ms, idle[0], rest)
        time.sleep(0.05)
    if first:
        print("data shown: %d ms after the parse ended (parse:%s)" % (first[1] - first[0], first[2]))
    else:
        print("data shown: no parse answer within 120 s")

    if hover:
        fx, fy = (float(v) for v in hover.split(","))
        geo = window.get_geometry()
        pos = window.translate_coords(root, 0, 0)
        xtest.fake_input(d, X.MotionNotify, x=-pos.x + int(geo.width * fx),
                         y=-pos.y + int(geo.height * fy))
        d.flush()
        time.sleep(3)
        code = viewer.proc.poll()
        print("hover at %s: %s" % (hover, "still running" if code is None
                                    else "program ended with %s" % code))

    latencies = []
    if opens:
        geo = window.get_geometry()
        pos = window.translate_coords(root, 0, 0)
        x, y = -pos.x + 18, -pos.y + 10   # the "File" entry of the menu bar
        escape = d.keysym_to_keycode(XK.string_to_keysym("Escape"))
        pause = max(0.2, seconds / opens - 0.1)
        for _ in range(opens):
            time.sleep(pause)
            xtest.fake_input(d, X.MotionNotify, x=x, y=y)
            xtest.fake_input(d, X.ButtonPress, 1)
            d.sync()
            pressed = now_ms()
            xtest.fake_input(d, X.ButtonRelease, 1)
            d.flush()
            shown, menu = wait_map(d, root, True, 10)
            if shown is None:
                latencies.append(10000.0)
                continue
            latencies.append(shown - pressed)
            xtest.fake_input(d, X.KeyPress, escape)
            xtest.fake_input(d, X.KeyRelease, escape)
            d.flush()
            wait_unmap(d, menu, 10)
        latencies.sort()
        print("menu open: median %.0f ms, max %.0f ms over %d opens (%s)"
              % (latencies[len(latencies) // 2], latencies[-1], len(latencies),
                 " ".join("%.0f" % v for v in latencies)))
        del geo
    else:
        time.sleep(seconds)

    events = viewer.timings()
    growth = {t: int(re.search(r"(\d+) ms", r).group(1)) for k, m, t, r in events
              if k == "parse done" and "growth" in r}
    costs = []
    for k, m, t, r in events:
        if k == "shown" and t in growth:
            swap = sum(int(v) for v in re.findall(r"(-?\d+) ms", r) if int(v) > 0)
            idle = [mi for ki, mi, ti, ri in events if ki == "idle" and ti == t]
            costs.append(swap + (idle[0] - m if idle else 0))
    if growth:
        print("growth: %d parses of %d-%d ms off the window's thread; the window's thread "
              "spent at most %d ms (median %d ms) swapping in and drawing each of %d answers"
              % (len(growth), min(growth.values()), max(growth.values()),
                 max(costs) if costs else 0, sorted(costs)[len(costs) // 2] if costs else 0,
                 len(costs)))
        print("growth costs on the window's thread, ms: %s" % " ".join(str(c) for c in costs))
    code = viewer.proc.poll()
    print("end: %s, peak memory %.0f MB" % ("still running" if code is None
                                           else "program ended with %s" % code, viewer.peak_mb()))
    viewer.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
