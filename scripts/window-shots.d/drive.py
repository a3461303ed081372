#!/usr/bin/python3
"""Drives the viewer with the keyboard on the X display and saves pictures.

    drive.py PROGRAM BINARY_FILE OUT_DIR

Runs PROGRAM (its window at the top left of the screen, no window manager),
presses keys through XTEST and saves the screen with ImageMagick's import
after each step.
"""
import os
import subprocess
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest


def keys(d, *names):
    """Presses the keys named (X keysym names) together, then lets go."""
    codes = [d.keysym_to_keycode(XK.string_to_keysym(n)) for n in names]
    for c in codes:
        xtest.fake_input(d, X.KeyPress, c)
    for c in reversed(codes):
        xtest.fake_input(d, X.KeyRelease, c)
    d.sync()
    time.sleep(0.8)


def type_text(d, text):
    for ch in text:
        if ch == "/":
            keys(d, "slash")
        elif ch == ".":
            keys(d, "period")
        elif ch == "-":
            keys(d, "minus")
        elif ch == "_":
            keys(d, "Shift_L", "underscore")
        elif ch.isupper():
            keys(d, "Shift_L", ch)
        else:
            keys(d, ch)


def focus_window(d, title_part):
    """Gives the keyboard to the top-level window whose title holds
    title_part: without a window manager no one else does."""
    def walk(w):
        try:
            name = w.get_wm_name() or ""
        except Exception:
            name = ""
        if title_part in name:
            return w
        for child in w.query_tree().children:
            found = walk(child)
            if found:
                return found
        return None
    window = walk(d.screen().root)
    if window is None:
        raise SystemExit("no window titled ..." + title_part)
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    time.sleep(0.5)


def shot(out, name, settle=1.5):
    time.sleep(settle)
    subprocess.run(["import", "-window", "root", os.path.join(out, name + ".png")], check=True)


def main():
    program, binary, out = sys.argv[1:4]
    d = display.Display()
    viewer = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(8)   # started, the example log read (slower in a sanitizer build)
        shot(out, "status-settings")          # conf.ini is a folder
        focus_window(d, "QuorvexServer.log")
        keys(d, "Alt_L", "f")
        shot(out, "menu-file")
        keys(d, "Escape")
        keys(d, "Escape")
        keys(d, "Alt_L", "v")
        keys(d, "r")
        shot(out, "menu-view-range")
        keys(d, "Escape")
        keys(d, "Escape")
        keys(d, "Escape")
        keys(d, "Control_L", "7")
        shot(out, "custom-box")
        keys(d, "Escape")
        keys(d, "Alt_L", "v")
        keys(d, "u")
        shot(out, "user-usage", settle=3)
        keys(d, "Escape")
        # A binary file opened as the log: typed into the file dialog.
        focus_window(d, "QuorvexServer.log")
        keys(d, "Control_L", "o")
        time.sleep(2)
        focus_window(d, "Open Log File")
        shot(out, "open-dialog")
        type_text(d, binary)
        keys(d, "Return")
        shot(out, "status-no-log-lines", settle=3)
    finally:
        viewer.terminate()
        viewer.wait(timeout=20)


if __name__ == "__main__":
    main()
