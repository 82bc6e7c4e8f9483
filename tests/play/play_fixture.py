"""What the play window's tests share: a virtual X server of their own
(Xvfb, on a display number it picks), vandrel-sim --play run in a scratch
folder on it, real input sent to its window through XTEST (xdotool), the
window closed as a window manager closes one (WM_DELETE_WINDOW, with
python3-xlib), its pixels read back, and the run's trace read into lines.
Needs VANDREL_SIM (the built simulator); CTest passes it."""

import json
import os
import pathlib
import shutil
import struct
import subprocess
import tempfile
import time

TITLE = "Vandrel: keep goal"
WIDTH, HEIGHT = 1280, 720


def simulator():
    sim = os.environ.get("VANDREL_SIM")
    if not sim or not os.access(sim, os.X_OK):
        raise RuntimeError("set VANDREL_SIM to the built vandrel-sim (CTest does)")
    return sim


class VirtualDisplay:
    """Xvfb on a free display number (it chooses, -displayfd), 1280x720x24."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start (scripts/install-deps play-test installs it)")
        self.name = f":{number}"

    def env(self, extra=None):
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra or {})
        return env

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


# One virtual display for all the tests of a module: a test module imports
# setUpModule and tearDownModule from here, and its runs take display().
_shared_display = None


def setUpModule():
    global _shared_display
    _shared_display = VirtualDisplay()


def tearDownModule():
    _shared_display.close()


def display():
    return _shared_display


def decode_input(hex_text):
    """The trace's 32 bytes of a ControllerInput: its seven axes and its bits."""
    raw = bytes.fromhex(hex_text)
    axes = struct.unpack_from("<7f", raw, 0)
    (bits,) = struct.unpack_from("<I", raw, 28)
    names = ("throttle", "steer", "pitch", "yaw", "roll", "dodge_forward", "dodge_strafe")
    decoded = dict(zip(names, axes))
    decoded.update(handbrake=bits & 1, jump=(bits >> 1) & 1, boost=(bits >> 2) & 1)
    return decoded


class PlayRun:
    """vandrel-sim --play ARGS in a scratch folder on `display`, with its
    trace (`trace`) and outputs (`out`) there; `start()` waits for the window
    and gives it the keyboard focus."""

    def __init__(self, display, args, env=None, folder=None):
        self.display = display
        self._work = None
        if folder is None:
            self._work = tempfile.TemporaryDirectory(prefix="vandrel-play-test-")
            folder = self._work.name
        self.folder = pathlib.Path(folder)
        self.trace = self.folder / "trace.jsonl"
        self.out = self.folder / "out"
        self.args = [simulator(), "--play", "--quiet", "--trace", str(self.trace), "--out", str(self.out)] + list(args)
        self.env = display.env(env)
        self.process = None
        self.window = None

    def start(self):
        self.process = subprocess.Popen(self.args, env=self.env, cwd=self.folder, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        found = self.xdotool("search", "--sync", "--onlyvisible", "--name", TITLE, timeout=30)
        self.window = found.split()[0]
        self.xdotool("windowfocus", "--sync", self.window)
        return self

    def xdotool(self, *args, timeout=10):
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=timeout)
        if done.returncode != 0:
            raise AssertionError(f"xdotool {' '.join(args)} failed: {done.stderr}")
        return done.stdout

    def key(self, *names):
        self.xdotool("key", "--delay", "60", *names)

    def hold(self, name, seconds):
        self.xdotool("keydown", name)
        time.sleep(seconds)
        self.xdotool("keyup", name)

    def open_console(self, *before):
        """The console key (after the keys `before`), then a moment for the window to show the console
        and give its line the keyboard. A letter typed in the console key's own frame is not yet the
        console's (its line takes the keyboard the frame after); a person's first letter comes later."""
        self.key(*before, "grave")
        time.sleep(0.25)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def drag(self, start, end, steps=8):
        """The left button pressed at `start`, moved to `end`, let go (window pixels)."""
        self.xdotool("mousemove", "--window", self.window, str(start[0]), str(start[1]))
        time.sleep(0.1)
        self.xdotool("mousedown", "1")
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdotool("mousemove", "--window", self.window, str(x), str(y))
            time.sleep(0.05)
        self.xdotool("mouseup", "1")

    def close_window(self):
        """WM_DELETE_WINDOW, as a window manager's close button sends it."""
        from Xlib import X, display as xdisplay, protocol
        connection = xdisplay.Display(self.display.name)
        try:
            window = connection.create_resource_object("window", int(self.window))
            protocols = connection.intern_atom("WM_PROTOCOLS")
            delete = connection.intern_atom("WM_DELETE_WINDOW")
            message = protocol.event.ClientMessage(window=window, client_type=protocols,
                                                   data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(message, event_mask=X.NoEventMask, propagate=False)
            connection.sync()
        finally:
            connection.close()

    def screenshot(self, left=0, top=0, width=WIDTH, height=HEIGHT):
        """The window's pixels (or those of a box of it), as rows of (r, g, b)."""
        from Xlib import X, display as xdisplay
        connection = xdisplay.Display(self.display.name)
        try:
            window = connection.create_resource_object("window", int(self.window))
            image = window.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
            data = image.data
        finally:
            connection.close()
        return [[(data[(y * width + x) * 4 + 2], data[(y * width + x) * 4 + 1], data[(y * width + x) * 4])
                 for x in range(width)] for y in range(height)]

    def wait(self, timeout=60):
        self.stdout, self.stderr = self.process.communicate(timeout=timeout)
        return self.process.returncode

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.communicate()

    def lines(self):
        with open(self.trace, encoding="utf-8") as file:
            return [json.loads(line) for line in file]

    def summary(self):
        return json.loads((self.out / "summary.json").read_text())

    def cleanup(self):
        self.kill()
        if self._work:
            self._work.cleanup()


def scratch_library(test):
    """A scratch folder (removed after `test`) holding a copy of the built
    plugin library as Vandrel.so, for a test to write new builds over:
    (folder, the library's path)."""
    folder = tempfile.mkdtemp(prefix="vandrel-play-test-")
    test.addCleanup(shutil.rmtree, folder, True)
    good = os.environ.get("VANDREL_PLUGIN")
    test.assertTrue(good, "set VANDREL_PLUGIN to the built plugin library (CTest does)")
    plugin = os.path.join(folder, "Vandrel.so")
    shutil.copyfile(good, plugin)
    return folder, plugin


def write_in_place(source, target):
    """`source`'s bytes over `target` as cp writes them: the same file cut
    and written again (not a new file renamed over it)."""
    with open(source, "rb") as read, open(target, "r+b") as write:
        write.truncate(0)
        shutil.copyfileobj(read, write)


def sim_lines(lines, kind):
    return [line for line in lines if line.get("sim") == kind]
