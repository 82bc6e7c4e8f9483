"""Drives Debian's headless Firefox ESR over its Marionette protocol, with
Python's standard library only (Debian packages no geckodriver). Marionette
is a TCP socket on localhost whose messages are JSON, each preceded by its
length in bytes and a colon; a command is [0, id, name, parameters], its
answer [1, id, error, result]. Used by the replay page's second-engine test.

The browser runs with a fresh profile of its own, which sets the port, in a
process group of its own: close() (or leaving a `with` block) ends the
browser and every process it started, and removes the profile, whatever
happened before."""

import ctypes
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

FIREFOX = "/usr/bin/firefox-esr"
# Nothing in the background reaches for the network or asks a first-run
# question; content script errors are kept where the chrome context reads them.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "extensions.update.enabled": False,
    "media.autoplay.default": 0,
}
# Errors of the page's own scripts, from the browser's console service: not
# the browser's, not warnings or notes.
SCRIPT_ERRORS = """
return Services.console.getMessageArray()
  .filter(m => m instanceof Ci.nsIScriptError && !m.isFromChromeContext
               && !(m.flags & (Ci.nsIScriptError.warningFlag | Ci.nsIScriptError.infoFlag)))
  .map(m => `${m.errorMessage} (${m.sourceName}:${m.lineNumber})`);
"""


class FirefoxMissing(RuntimeError):
    pass


class MarionetteError(RuntimeError):
    pass


def _die_with_parent():
    """In the child before exec: should this Python process die without
    close() (killed, or a time-out of the test runner), the kernel ends the
    browser too, and its content processes follow their parent."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Firefox:
    """One headless browser with one page."""

    def __init__(self, width=1600, height=1000, timeout=60.0):
        if not os.access(FIREFOX, os.X_OK):
            raise FirefoxMissing(f"{FIREFOX} is not installed; `scripts/install-deps browser` (or make test) installs "
                                 "Debian's firefox-esr package")
        self.timeout = timeout
        self.process = None
        self._socket = None
        self._buffer = b""
        self._next_id = 0
        self.profile = tempfile.mkdtemp(prefix="vandrel-firefox-")
        try:
            self._start(width, height)
        except BaseException:
            self.close()
            raise

    def _start(self, width, height):
        port = free_port()
        prefs = {**PREFERENCES, "marionette.port": port}
        with open(os.path.join(self.profile, "user.js"), "w") as user_js:
            user_js.writelines(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in prefs.items())
        self._log = open(os.path.join(self.profile, "firefox.log"), "wb")
        # --remote-allow-system-access: the chrome context, where the console
        # service and its script errors are.
        self.process = subprocess.Popen(
            [FIREFOX, "--headless", "--marionette", "--remote-allow-system-access", "--no-remote",
             "--profile", self.profile, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT, start_new_session=True,
            preexec_fn=_die_with_parent)
        deadline = time.monotonic() + self.timeout
        while self._socket is None:
            if self.process.poll() is not None:
                raise RuntimeError(f"Firefox exited {self.process.returncode} before Marionette listened: {self.log_tail()}")
            try:
                self._socket = socket.create_connection(("127.0.0.1", port), timeout=1)
            except OSError:
                if time.monotonic() > deadline:
                    raise TimeoutError(f"Firefox's Marionette did not listen on port {port} in {self.timeout:.0f} s")
                time.sleep(0.2)
        hello = self._receive(deadline)
        if hello.get("marionetteProtocol") != 3:
            raise MarionetteError(f"Marionette greeted with {hello}, not protocol 3")
        self.call("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"pageLoadStrategy": "normal"}}})
        self.call("WebDriver:SetWindowRect", {"width": width, "height": height})

    def log_tail(self, lines=20):
        try:
            with open(os.path.join(self.profile, "firefox.log"), errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""

    # ---- protocol
    def _receive(self, deadline):
        while True:
            head, colon, rest = self._buffer.partition(b":")
            if colon:
                if not head.isdigit():
                    raise MarionetteError(f"Marionette sent a message with no length: {self._buffer[:40]!r}")
                if len(rest) >= int(head):
                    self._buffer = rest[int(head):]
                    return json.loads(rest[:int(head)])
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("Firefox did not answer in time")
            self._socket.settimeout(left)
            try:
                chunk = self._socket.recv(1 << 20)
            except socket.timeout:
                raise TimeoutError("Firefox did not answer in time") from None
            if not chunk:
                raise MarionetteError(f"Firefox closed Marionette's connection (it may have crashed): {self.log_tail()}")
            self._buffer += chunk

    def call(self, command, params=None):
        self._next_id += 1
        data = json.dumps([0, self._next_id, command, params or {}]).encode()
        self._socket.sendall(str(len(data)).encode() + b":" + data)
        deadline = time.monotonic() + self.timeout
        while True:
            kind, message_id, error, result = self._receive(deadline)
            if kind == 1 and message_id == self._next_id:
                if error:
                    raise MarionetteError(f"{command}: {error.get('error')}: {error.get('message')}")
                return result

    # ---- what the tests do
    def open(self, url):
        """Navigates and waits for the load event."""
        self.call("WebDriver:Navigate", {"url": url})

    def evaluate(self, expression):
        """The value of a page expression; a promise is waited for."""
        return self.call("WebDriver:ExecuteScript", {"script": f"return ({expression});", "args": []})["value"]

    def _in_chrome(self, script):
        self.call("Marionette:SetContext", {"value": "chrome"})
        try:
            return self.call("WebDriver:ExecuteScript", {"script": script, "args": []})["value"]
        finally:
            self.call("Marionette:SetContext", {"value": "content"})

    def script_errors(self):
        """The errors of page scripts since the start or the last clear_errors()."""
        return self._in_chrome(SCRIPT_ERRORS)

    def clear_errors(self):
        self._in_chrome("Services.console.reset();")

    def close(self):
        if self._socket is not None:
            try:
                self.call("Marionette:Quit", {"flags": ["eForceQuit"]})
            except (MarionetteError, TimeoutError, OSError, ValueError):
                pass
            self._socket.close()
            self._socket = None
        if self.process is not None:
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            # Its content processes too, which outlive a crashed parent.
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            if self.process.returncode is None:
                self.process.wait()
            self.process = None
            self._log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
