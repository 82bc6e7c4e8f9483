"""How a run at the play window ends and reloads, under a virtual X server:
the quit key and the window's close button write every output whole and the
summary says who ended the run; a drill that completes leaves the session
running for the next; without a display nothing is written; a reload (its
key, or "plugin reload" typed) and a broken build under --watch leave the
window up and the outputs sound."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(__file__))
from play_fixture import (TITLE, PlayRun, simulator, sim_lines, scratch_library,  # noqa: E402,F401
                          display, setUpModule, tearDownModule)

class RunCase(unittest.TestCase):
    def play(self, args, folder=None):
        run = PlayRun(display(), args, folder=folder)
        self.addCleanup(run.cleanup)
        return run.start()

    def assertWhole(self, run, ended_by):
        lines = run.lines()
        self.assertIn("session", lines[0])
        self.assertEqual(lines[-1].get("sim"), "end", "the trace does not end with its end line")
        self.assertEqual(lines[-1]["ended"], ended_by)
        summary = run.summary()
        self.assertEqual(summary["end"], "interrupted")
        self.assertEqual(summary["stopped_by"], ended_by)
        self.assertEqual(summary["settings"]["driver"], "person")
        self.assertTrue((run.out / "shot-map.svg").is_file())
        self.assertEqual(sorted(p.name for p in run.folder.iterdir() if p.name.startswith(".")), [],
                         "a lock file was left")
        return lines

    def window_is_up(self, run):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE], env=run.env,
                               capture_output=True, text=True)
        return run.window in found.stdout.split()


class Ending(RunCase):
    def test_the_quit_key_and_the_close_button_write_whole_outputs(self):
        for ended_by, close in (("quit key", lambda run: run.key("Escape")),
                                ("window closed", lambda run: run.close_window())):
            with self.subTest(ended_by):
                run = self.play([])
                time.sleep(0.5)
                close(run)
                self.assertEqual(run.wait(), 0, run.stderr)
                self.assertWhole(run, ended_by)

    def test_escape_closes_the_console_and_the_page_before_it_ends_the_run(self):
        run = self.play([])
        run.key("grave")
        run.key("Escape")  # closes the console
        run.key("F2")
        run.key("Escape")  # hides the page
        time.sleep(0.3)
        self.assertIsNone(run.process.poll(), "Escape ended the run with the console or the page open")
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        self.assertWhole(run, "quit key")

    def test_pause_stops_simulated_time(self):
        run = self.play([])
        started = time.monotonic()
        run.key("p")
        time.sleep(2.5)
        run.key("p")
        time.sleep(0.5)
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        wall = time.monotonic() - started
        lines = self.assertWhole(run, "quit key")
        # At 120 frames a second, the 2.5 s paused gave none: well under the
        # frames the whole wall time would have given, and some after it.
        self.assertLess(lines[-1]["frames"], 120 * (wall - 1.5))
        self.assertGreater(lines[-1]["frames"], 0)

    def test_without_a_display_nothing_is_written(self):
        with tempfile.TemporaryDirectory(prefix="vandrel-play-test-") as folder:
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            done = subprocess.run([simulator(), "--play", "--trace", "trace.jsonl", "--out", "out", "--replay",
                                   "replay.html"], cwd=folder, env=env, capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn("no display", done.stderr)
            self.assertEqual(os.listdir(folder), [], "a run that could not open its window left files")


class SessionOfDrills(RunCase):
    def drill_completed_on_screen(self, run, timeout=60):
        """Waits until the HUD shows its third line, "Drill Completed" (drawn at y 200, in yellow)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            row = run.screenshot(0, 205, 400, 40)
            if sum(1 for line in row for r, g, b in line if r > 200 and g > 200 and b < 90) > 300:
                return
            self.assertIsNone(run.process.poll(), "the session ended")
            time.sleep(0.5)
        self.fail("the drill did not complete on the screen")

    def test_a_completed_drill_leaves_the_session_running_for_the_next(self):
        short = os.environ.get("VANDREL_SHORT_PLUGIN")
        self.assertTrue(short, "set VANDREL_SHORT_PLUGIN to the built one-shot plugin library (CTest does)")
        run = self.play(["--plugin", short, "--seed", "3"])
        self.drill_completed_on_screen(run)
        time.sleep(1.5)  # past the simulated second after which a bot's session ends
        self.assertIsNone(run.process.poll(), "the session ended with its drill")
        run.open_console()
        run.type("beginVandrel")
        run.key("Return", "grave")
        time.sleep(1.0)
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        lines = self.assertWhole(run, "quit key")
        drills = run.summary()["drills"]
        self.assertEqual([drill["end"] for drill in drills], ["completed", "session ended"])
        self.assertEqual([len(drill["shots"]) for drill in drills], [1, 0])
        typed = sim_lines(lines, "typed")[0]["t"]
        self.assertGreater(typed - drills[0]["end_t"], 1000, "the frames stopped at the completion")
        self.assertGreaterEqual(drills[1]["start_t"], typed)
        self.assertGreater(lines[-1]["t"] - typed, 500, "the frames stopped at the next drill")


class Reload(RunCase):
    def test_a_reload_by_key_and_by_console_keeps_the_window_and_the_outputs(self):
        run = self.play([])
        time.sleep(0.5)
        run.key("F5")
        time.sleep(0.5)
        run.open_console()
        run.type("plugin reload")
        run.key("Return", "grave")
        time.sleep(0.5)
        self.assertTrue(self.window_is_up(run))
        run.open_console()
        run.type("beginVandrel")  # the reloaded plugin takes commands again
        run.key("Return", "grave")
        time.sleep(1.0)
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        lines = self.assertWhole(run, "quit key")
        self.assertEqual([line["loaded"] for line in sim_lines(lines, "reload")], [True, True])
        self.assertEqual([line["line"] for line in sim_lines(lines, "typed")], ["beginVandrel"])
        loads = [line for line in lines if line.get("fire") == "load"]
        self.assertEqual(len(loads), 3, "the plugin was not loaded again twice")
        self.assertTrue(any(isinstance(a, str) and a.startswith("SPEED == ")
                            for line in lines if line.get("t", 0) > sim_lines(lines, "typed")[0]["t"]
                            for a in line.get("args", [])), "the reloaded plugin ran no drill")

    def test_a_broken_build_under_watch_leaves_the_window_and_the_next_build_loads(self):
        folder, plugin = scratch_library(self)
        good = os.environ["VANDREL_PLUGIN"]

        def replace(write):
            # As a build writes it: a new file, renamed over the old one.
            staged = plugin + ".new"
            write(staged)
            os.replace(staged, plugin)

        run = self.play(["--plugin", plugin, "--watch"], folder=folder)
        time.sleep(0.5)
        replace(lambda path: pathlib.Path(path).write_text("not a library\n"))
        time.sleep(1.0)
        self.assertTrue(self.window_is_up(run), "the window went with the broken build")
        self.assertIsNone(run.process.poll())
        replace(lambda path: shutil.copyfile(good, path))
        time.sleep(1.0)
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        lines = self.assertWhole(run, "quit key")
        self.assertEqual([line["loaded"] for line in sim_lines(lines, "reload")], [False, True])


if __name__ == "__main__":
    unittest.main()
