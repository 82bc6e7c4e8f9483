"""Every moment of a session is a checkpoint: at the play window, under a
virtual X server with real key events, a person takes the session back to
face a shot again or to a few seconds before, and the run left behind is the
final timeline (the abandoned branch dropped, each rewind marked) that plays
again to the byte; a recording opened at one of its shots hands the car over
there; and a library written over in place while the window runs leaves the
window up. Witnesses: the trace, the program's lines, the summary."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(__file__))
from play_fixture import (PlayRun, simulator, sim_lines, scratch_library, write_in_place,  # noqa: E402,F401
                          display, setUpModule, tearDownModule)


def calls(lines, op):
    return [line for line in lines if line.get("op") == op]


def speed_line_times(lines):
    return [line["t"] for line in calls(lines, "CVarManagerWrapper::log")
            if line["args"] and str(line["args"][0]).startswith("SPEED == ")]


def counts_drawn(lines):
    """Each "Saves/Attempts: S/A" the HUD drew, with its time, in order."""
    return [(line["t"], line["args"][0]) for line in calls(lines, "CanvasWrapper::DrawString")
            if str(line["args"][0]).startswith("Saves/Attempts: ")]


class RewindCase(unittest.TestCase):
    def play(self, args, quiet=True, folder=None):
        run = PlayRun(display(), args, folder=folder)
        if not quiet:
            run.args.remove("--quiet")
        self.addCleanup(run.cleanup)
        return run.start()

    def play_again(self, run):
        """--inputs of the run's trace, without a window: the same trace, byte for byte."""
        again = run.folder / "again.jsonl"
        done = subprocess.run([simulator(), "--quiet", "--inputs", str(run.trace), "--trace", str(again)],
                              cwd=run.folder, capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(again.read_bytes(), run.trace.read_bytes(), "the run played again wrote another trace")


class FaceTheShotAgain(RewindCase):
    def test_a_shot_let_in_is_faced_again_and_the_run_plays_again_to_the_byte(self):
        run = self.play(["--seed", "3"], quiet=False)
        # Nobody drives: shot 1 is fired and counted (about 4.2 s in), and
        # shot 2 staged but not fired yet (5 s to 7.3 s in).
        time.sleep(5.8)
        run.key("r")           # back to just before shot 1 was fired
        time.sleep(1.0)        # held: nothing is simulated until a key
        run.key("w")           # a key of the car's plays on
        time.sleep(4.0)        # past the shot's firing again
        run.key("BackSpace")   # three seconds back: after the first rewind, which stays
        time.sleep(0.5)
        run.key("w")
        time.sleep(3.5)        # shot 1 counted again
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        lines = run.lines()

        rewinds = sim_lines(lines, "rewind")
        self.assertEqual(len(rewinds), 2, "each rewind is marked once, where the run rejoined")
        first, second = rewinds
        # The abandoned branch is dropped: before the first rewind, shot 1 was
        # staged (its speed line) but never fired, and nothing was counted.
        before = lines[:lines.index(first)]
        self.assertEqual(len(speed_line_times(before)), 1)
        self.assertEqual(calls(before, "ServerWrapper::GenerateShot"), [])
        # The HUD's counts at the rewind are those before shot 1.
        after = lines[lines.index(first):]
        self.assertEqual(counts_drawn(after)[0][1], "Saves/Attempts: 0/0")
        # Three seconds back at 120 frames a second.
        rejoined = ((second["t"] - 1767225600000) * 120 + 999) // 1000
        self.assertEqual(second["from"] - rejoined, 360)

        # The shot faced again is the shot the abandoned branch fired (the
        # live line printed it): the same zone and speed, fired as long
        # after its staging as the drill fires it for nobody in goal.
        printed = re.search(r"shot  1/50  (\w+ \w+)\s+speed (\d+)", run.stdout)
        self.assertIsNotNone(printed, run.stdout)
        summary = run.summary()
        shots = summary["shots"] if "shots" in summary else summary["drills"][-1]["shots"]
        self.assertEqual(shots[0]["zone"], printed.group(1))
        self.assertEqual(round(shots[0]["speed"]), int(printed.group(2)))
        bot = subprocess.run([simulator(), "--seed", "3", "--quiet", "--trace", str(run.folder / "bot.jsonl")],
                             cwd=run.folder, capture_output=True, text=True, timeout=120)
        self.assertEqual(bot.returncode, 0, bot.stderr)
        with open(run.folder / "bot.jsonl", encoding="utf-8") as file:
            bot_lines = [json.loads(line) for line in file]
        shot, bot_shot = calls(after, "ServerWrapper::GenerateShot")[0], calls(bot_lines, "ServerWrapper::GenerateShot")[0]
        self.assertEqual(shot["args"], bot_shot["args"])
        self.assertEqual(shot["t"] - speed_line_times(lines)[0], bot_shot["t"] - speed_line_times(bot_lines)[0])

        self.play_again(run)


class ANewBuildTheSameShot(RewindCase):
    def test_the_new_build_faces_the_shot_from_a_fresh_load_and_its_run_is_its_own(self):
        short = os.environ.get("VANDREL_SHORT_PLUGIN")
        self.assertTrue(short, "set VANDREL_SHORT_PLUGIN to the built one-shot plugin library (CTest does)")
        folder, plugin = scratch_library(self)
        run = self.play(["--seed", "3", "--plugin", plugin], folder=folder)
        time.sleep(5.8)        # shot 1 fired and counted, shot 2 staged
        write_in_place(short, plugin)  # the new build: a drill of one shot
        run.open_console()
        run.type("plugin reload shot")  # as F6: the new build, back to shot 1
        run.key("Return", "grave")
        time.sleep(0.5)
        run.key("w")
        time.sleep(5.0)        # shot 1 counted again: on the new build, the drill's last
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        self.assertEqual(len(sim_lines(run.lines(), "rewind")), 1)
        first = run.summary()["drills"][0]
        self.assertEqual((first["end"], first["totals"]["attempts"]), ("completed", 1))
        # Written again from the start by the new build: it plays the whole
        # trace again to the byte.
        again = run.folder / "again.jsonl"
        done = subprocess.run([simulator(), "--quiet", "--inputs", str(run.trace), "--trace", str(again),
                               "--plugin", short], cwd=run.folder, capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(again.read_bytes(), run.trace.read_bytes())


class OpenAShotOfARecording(RewindCase):
    def record(self, folder):
        recording = os.path.join(folder, "recording.jsonl")
        done = subprocess.run([simulator(), "--seed", "3", "--quiet", "--trace", recording], cwd=folder,
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        return recording

    def test_at_shot_hands_the_car_over_just_before_the_shot(self):
        folder = tempfile.mkdtemp(prefix="vandrel-play-test-")
        self.addCleanup(shutil.rmtree, folder, True)
        recording = self.record(folder)
        run = self.play(["--inputs", recording, "--at-shot", "3"], folder=folder)
        time.sleep(1.0)   # held at the hand-over: nothing simulated
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        lines = run.lines()
        with open(recording, encoding="utf-8") as file:
            recorded = [json.loads(line) for line in file]
        # Up to the hand-over the run is the recording, line for line.
        third = [i for i, line in enumerate(lines) if line.get("op") == "CVarManagerWrapper::log"
                 and str(line["args"][0]).startswith("SPEED == ")][2]
        self.assertEqual(lines[:third + 1], recorded[:third + 1])
        # The HUD shows the two shots before it, and shot 3 is never fired.
        self.assertRegex(counts_drawn(lines)[-1][1], r"^Saves/Attempts: \d+/2$")
        self.assertEqual(len(calls(lines, "ServerWrapper::GenerateShot")), 2)

    def test_another_build_says_where_it_parted_from_the_recording(self):
        planted = os.environ.get("VANDREL_PLANTED_PLUGIN")
        if not planted:
            self.skipTest("VANDREL_PLANTED_PLUGIN is not set (CTest sets it)")
        folder = tempfile.mkdtemp(prefix="vandrel-play-test-")
        self.addCleanup(shutil.rmtree, folder, True)
        recording = self.record(folder)
        # Seed 3's first top centre save (worth 40, not 20, to the planted
        # build) comes before its shot 30.
        run = self.play(["--inputs", recording, "--at-shot", "30", "--plugin", planted], folder=folder)
        time.sleep(1.0)
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        self.assertRegex(run.stderr, r"parted from the recording at trace line \d+")


class WrittenInPlace(RewindCase):
    def test_a_library_written_over_in_place_leaves_the_window_up_and_loads(self):
        folder, plugin = scratch_library(self)
        run = self.play(["--plugin", plugin, "--watch"], quiet=False, folder=folder)
        time.sleep(1.0)
        write_in_place(os.environ["VANDREL_PLUGIN"], plugin)
        time.sleep(1.5)
        self.assertIsNone(run.process.poll(), "the window went when its library was written over")
        run.open_console()
        run.type("no_such_command")
        run.key("Return", "grave")
        time.sleep(0.5)
        run.key("Escape")
        self.assertEqual(run.wait(), 0, run.stderr)
        lines = run.lines()
        self.assertEqual([line["loaded"] for line in sim_lines(lines, "reload")], [True])
        self.assertIn("Loaded the plugin library again: " + plugin, run.stdout)
        self.assertEqual(run.stdout.count("Unknown command"), 1, "one refused line is answered once")


if __name__ == "__main__":
    unittest.main()
