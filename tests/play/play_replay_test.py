"""A run played at the window is a run: played again from its trace with
--inputs, without a window, it writes the same trace byte for byte, for a
small table of seeds and frame rates. Each played run holds what reaches the
plugin from a person: keys (the car), a drag on the settings page's slider,
a console line, the quit key."""

import os
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(__file__))
from play_fixture import PlayRun, simulator, sim_lines, display, setUpModule, tearDownModule  # noqa: E402,F401

class PlayedAgain(unittest.TestCase):
    CASES = [
        # seed, frames a second
        ("3", "120"),
        ("7", "60"),
        (None, "30"),
    ]

    def play(self, seed, hz):
        run = PlayRun(display(), (["--seed", seed] if seed else []) + ["--frame-hz", hz])
        self.addCleanup(run.cleanup)
        run.start()
        run.hold("w", 0.4)
        run.key("F2")
        time.sleep(0.2)
        run.drag((418, 688), (600, 688), steps=4)
        run.open_console("F2")
        run.type("vandrel_difficulty 700")
        run.key("Return", "grave")
        run.hold("a", 0.3)
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        return run

    def test_a_played_run_played_again_writes_the_same_trace(self):
        for seed, hz in self.CASES:
            with self.subTest(seed=seed, frame_hz=hz):
                run = self.play(seed, hz)
                lines = run.lines()
                # The recording holds each kind of a person's input.
                self.assertTrue(sim_lines(lines, "drive"))
                self.assertTrue(any(line["down"] for line in sim_lines(lines, "page")))
                self.assertEqual([line["line"] for line in sim_lines(lines, "typed")], ["vandrel_difficulty 700"])
                again = run.folder / "again.jsonl"
                again_out = run.folder / "again-out"
                done = subprocess.run([simulator(), "--quiet", "--inputs", str(run.trace), "--trace", str(again),
                                       "--out", str(again_out)],
                                      cwd=run.folder, capture_output=True, text=True, timeout=120)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(again.read_bytes(), run.trace.read_bytes(),
                                 "the run played again wrote another trace")
                # And the same summary: the settings (who drove among them) and every shot.
                self.assertEqual((again_out / "summary.json").read_bytes(), (run.out / "summary.json").read_bytes())


if __name__ == "__main__":
    unittest.main()
