"""The play window driven as a person drives it, under a virtual X server:
real key and mouse events (XTEST) and a virtual gamepad reach the car, the
settings page and the console; and the window shows the scene and the HUD.
Every witness is the run's own record (the trace, the console's lines) or
the window's pixels, never a handler called from here."""

import re
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, __import__("os").path.dirname(__file__))
from play_fixture import PlayRun, decode_input, sim_lines, display, setUpModule, tearDownModule  # noqa: E402,F401

def car_locations(lines):
    return [(line["t"], line["ret"]) for line in lines
            if line.get("op") == "ActorWrapper::GetLocation" and line.get("obj") == "car"]


class PlayCase(unittest.TestCase):
    def play(self, args, env=None):
        run = PlayRun(display(), args, env)
        self.addCleanup(run.cleanup)
        return run.start()

    def quit(self, run):
        run.key("Escape")
        code = run.wait()
        self.assertEqual(code, 0, run.stderr)  # the person ended it: every output written
        return run.lines()


def speed_lines(lines):
    """When each shot's speed was logged: the car-ready wait's end, where
    the plugin frees the car unless disableControls holds it until the shot."""
    return [line["t"] for line in lines if "op" in line
            and any(isinstance(a, str) and a.startswith("SPEED == ") for a in line.get("args", []))]


def in_force(lines, kind, t):
    """The last line of `kind` at or before t (what was in force then)."""
    before = [line for line in sim_lines(lines, kind) if line["t"] <= t]
    return before[-1] if before else None


class KeysDriveTheCar(PlayCase):
    FRAME_MS = 1000 / 120

    def test_the_throttle_key_reaches_the_car_unless_the_plugin_holds_it(self):
        # disableControls, and whether the car takes the throttle once its
        # shot's speed is logged (or only once the shot is fired).
        for disable_controls, free_at_speed_line in (("0", True), ("1", False)):
            with self.subTest(disableControls=disable_controls):
                run = self.play(["--exec", f"disableControls {disable_controls}"])
                run.hold("w", 5.5)  # over the first two shots' speed lines (0.76 s, about 5 s)
                lines = self.quit(run)

                drives = sim_lines(lines, "drive")
                self.assertTrue(any(decode_input(line["input"])["throttle"] == 1.0 for line in drives),
                                "the throttle key never reached the trace")
                # A speed line while the key was down: what the car was given just after.
                held_speeds = [t for t in speed_lines(lines)
                               if in_force(lines, "drive", t)
                               and decode_input(in_force(lines, "drive", t)["input"])["throttle"] == 1.0]
                self.assertTrue(held_speeds, "the key was not down at any shot's speed line")
                applied = in_force(lines, "input", held_speeds[0] + 2 * self.FRAME_MS)
                if free_at_speed_line:
                    self.assertFalse(applied["overridden"])
                    self.assertEqual(decode_input(applied["input"])["throttle"], 1.0)
                else:
                    self.assertTrue(applied["overridden"], "disableControls 1 let the car go before the shot")
                    self.assertEqual(decode_input(applied["input"])["throttle"], 0.0)
                # Free, the car takes the throttle.
                free = [line for line in sim_lines(lines, "input")
                        if not line["overridden"] and decode_input(line["input"])["throttle"] == 1.0]
                self.assertTrue(free, "the key never drove the car")
                if free_at_speed_line:
                    # ... and drives up the field (the plugin reads where the
                    # car is while it waits to fire, so the trace shows it).
                    before = [where for t, where in car_locations(lines) if t <= free[0]["t"]]
                    after = [where for t, where in car_locations(lines) if free[0]["t"] + 400 < t < free[0]["t"] + 1500]
                    self.assertTrue(before and after)
                    self.assertGreater(after[-1][1] - before[-1][1], 100.0)
                # Each change of the key while the car was free reaches the
                # car's input in the very frame it came in (the same "t").
                checked = 0
                for drive in drives:
                    applied = in_force(lines, "input", drive["t"] - 1)
                    if applied is None or applied["overridden"] or applied["input"] == drive["input"]:
                        continue
                    same_frame = [line for line in sim_lines(lines, "input") if line["t"] == drive["t"]]
                    self.assertEqual([line["input"] for line in same_frame], [drive["input"]],
                                     f"the car's input did not change in the frame of the drive line at {drive['t']}")
                    checked += 1
                if free_at_speed_line:
                    self.assertGreater(checked, 0, "the key never changed while the car was free")


class SettingsPage(PlayCase):
    SLIDER_GRAB = (418, 688)  # the difficulty slider's grab at 400, in the play layout (960 x 150 at the bottom)
    SLIDER_TO = (740, 688)

    def test_a_drag_on_the_slider_changes_the_difficulty_and_the_next_shot(self):
        run = PlayRun(display(), ["--exec", "disableControls 0"])
        run.args.remove("--quiet")  # the console's lines are the witness
        self.addCleanup(run.cleanup)
        run.start()
        run.key("F2")
        time.sleep(0.4)
        run.drag(self.SLIDER_GRAB, self.SLIDER_TO)
        time.sleep(0.3)
        run.open_console("F2")
        run.type("vandrel_difficulty")
        run.key("Return", "grave")
        time.sleep(5.0)  # the next shot is fired about 5 s into the drill
        lines = self.quit(run)

        pages = sim_lines(lines, "page")
        self.assertTrue(any(line["shown"] and line["down"] for line in pages), "no press on the page in the trace")
        replies = re.findall(r'vandrel_difficulty = "([0-9.]+)"', run.stdout)
        self.assertEqual(len(replies), 1, run.stdout)
        difficulty = float(replies[0])
        self.assertGreater(difficulty, 800.0)
        self.assertIn({"sim": "typed", "line": "vandrel_difficulty"},
                      [{k: v for k, v in line.items() if k != "t"} for line in sim_lines(lines, "typed")])
        # The first shot was fired at 400; the next one at the new difficulty, far faster.
        speeds = [int(s) for s in re.findall(r"SPEED == (\d+)", run.stdout)]
        self.assertGreaterEqual(len(speeds), 2, run.stdout)
        self.assertLess(speeds[0], 1500)
        self.assertGreater(speeds[-1], 1700)


class Console(PlayCase):
    def test_a_typed_command_runs_in_the_host_console(self):
        run = self.play([])
        time.sleep(0.3)
        run.open_console()
        run.type("exitVandrel")
        run.key("Return")
        time.sleep(0.5)
        run.type("pwhatever")  # letters while the console is open drive nothing and pause nothing
        run.key("Escape")  # closes the console
        time.sleep(6.0)  # no drill: no shot is fired any more
        lines = self.quit(run)
        typed = [line["line"] for line in sim_lines(lines, "typed")]
        self.assertEqual(typed, ["exitVandrel"])
        typed_at = sim_lines(lines, "typed")[0]["t"]
        fired = [line for line in lines if line.get("op") == "ActorWrapper::SetVelocity" and line["t"] > typed_at + 100]
        self.assertEqual(fired, [], "the drill went on after exitVandrel")
        self.assertFalse(any(decode_input(line["input"])["throttle"] != 0.0 for line in sim_lines(lines, "drive")))
        self.assertGreater(lines[-1]["frames"], 6 * 100, "the run paused, or stopped early")


class VirtualGamepad(PlayCase):
    def test_a_pad_steers_and_its_removal_stops_nothing(self):
        run = PlayRun(display(), ["--exec", "disableControls 0"])
        self.addCleanup(run.cleanup)
        script = run.folder / "pad.txt"
        # Frames 100 to 220 at 120 Hz: after the first speed line, which frees the car.
        script.write_text("0 attach\n100 axis leftx 32767\n100 axis righttrigger 32767\n220 detach\n")
        run.env["VANDREL_PLAY_VIRTUAL_PAD"] = str(script)
        run.start()
        time.sleep(2.5)  # well past frame 220 at 120 Hz
        run.hold("w", 0.5)  # the keyboard goes on after the pad has gone
        lines = self.quit(run)

        drives = [(line["t"], decode_input(line["input"])) for line in sim_lines(lines, "drive")]
        steered = [(t, d) for t, d in drives if d["steer"] == 1.0 and d["throttle"] == 1.0]
        self.assertTrue(steered, drives)
        released = [(t, d) for t, d in drives if t > steered[0][0] and d["steer"] == 0.0 and d["throttle"] == 0.0]
        self.assertTrue(released, "the pad's input stayed after it was pulled out")
        keyed = [(t, d) for t, d in drives if t > released[0][0] and d["throttle"] == 1.0 and d["steer"] == 0.0]
        self.assertTrue(keyed, "the keyboard did not drive after the pad was pulled out")
        self.assertEqual(lines[-1]["ended"], "quit key")
        # The car turned off the straight line while the pad steered.
        xs = [where[0] for t, where in car_locations(lines) if t > steered[0][0]]
        self.assertTrue(xs and max(abs(x) for x in xs) > 20.0)


class Screenshot(PlayCase):
    def test_the_window_shows_the_scene_and_the_hud_where_the_plugin_drew_it(self):
        run = self.play([])
        time.sleep(1.5)
        pixels = run.screenshot()
        lines = self.quit(run)

        def yellow(rgb):
            return rgb[0] > 200 and rgb[1] > 200 and rgb[2] < 90

        # "Score: N" at the canvas position the plugin gave (the last drawing's).
        draws = [line for line in lines if line.get("op") == "CanvasWrapper::SetPosition"]
        x0, y0 = (int(v) for v in draws[0]["args"][0][:2]) if draws else (0, 0)
        box = [(x, y) for y in range(y0, y0 + 70) for x in range(x0, x0 + 280) if yellow(pixels[y][x])]
        self.assertGreater(len(box), 500, "no HUD text at the plugin's position")
        self.assertLessEqual(min(x for x, _ in box), x0 + 12)
        self.assertLessEqual(min(y for _, y in box), y0 + 16)
        far = [1 for y in range(0, 70) for x in range(1000, 1280) if yellow(pixels[y][x])]
        self.assertEqual(far, [])
        # The scene under it: the pitch at the bottom corners, the car's blue in the middle.
        for x, y in ((20, 700), (1260, 700)):
            r, g, b = pixels[y][x]
            self.assertTrue(g > r and g > b, f"no pitch at {x},{y}: {(r, g, b)}")
        blue = [1 for y in range(400, 560) for x in range(500, 780) if pixels[y][x][2] > 150 > pixels[y][x][0]]
        self.assertGreater(len(blue), 2000, "no car in the view")


if __name__ == "__main__":
    unittest.main()
