"""What the replay page's browser tests share, whichever engine draws the
page: the page itself, written by the built vandrel-sim from a fixed seed,
with the run's summary.json; where a flying ball must be drawn, worked out
from that summary; and the ball's colour."""

import json
import math
import os
import pathlib
import subprocess
import tempfile

SEED = "7"
GRAVITY = -650.0  # sim/field.h kGravity: a shot flies free until it is touched
BALL_COLOUR = (255, 128, 0)


def is_ball_colour(rgb):
    return abs(rgb[0] - BALL_COLOUR[0]) <= 30 and abs(rgb[1] - BALL_COLOUR[1]) <= 40 and rgb[2] <= 60


class ReplayRun:
    """The simulator's run of SEED in a scratch folder: `page` (the replay
    page), `url` (it as a file:// URL) and `summary` (summary.json, read).
    Needs VANDREL_SIM (the built simulator); CTest passes it."""

    def __init__(self):
        sim = os.environ.get("VANDREL_SIM")
        if not sim or not os.access(sim, os.X_OK):
            raise RuntimeError("set VANDREL_SIM to the built vandrel-sim (CTest does)")
        self._work = tempfile.TemporaryDirectory(prefix="vandrel-replay-test-")
        folder = pathlib.Path(self._work.name)
        self.page = folder / "replay.html"
        try:
            run = subprocess.run([sim, "--quiet", "--seed", SEED, "--out", str(folder), "--replay", str(self.page)],
                                 capture_output=True, text=True, timeout=300)
            if run.returncode != 0:
                raise RuntimeError(f"vandrel-sim exited {run.returncode}: {run.stderr}")
            self.summary = json.loads((folder / "summary.json").read_text())
        except BaseException:
            self._work.cleanup()
            raise
        self.url = self.page.as_uri()

    def cleanup(self):
        self._work.cleanup()


def flying_ball(summary, project):
    """A frame mid-flight, where the ball was then and the shot's number,
    worked out from the summary's shot (fired from `start` at `velocity`,
    flying free). `project(where, width, height)` is the page's keeper camera
    (vandrelReplay.project('keeper', ...)): the ball must be clear of the
    HUD there. Raises AssertionError when no shot of the run will do."""
    hz = summary["settings"]["frame_hz"]
    start_ms = summary["settings"]["clock_start"]
    for shot in summary["shots"]:
        fire_frame = math.ceil((shot["fire_t"] - start_ms) * hz / 1000)
        steps = int(0.8 * hz)
        t = steps / hz
        touched = shot["reaction_ms"] is not None and shot["reaction_ms"] < 1000 * t + 300
        where = [shot["start"][i] + shot["velocity"][i] * t + (0.5 * GRAVITY * t * t if i == 2 else 0) for i in range(3)]
        seen = project(where, 1280, 720)
        # The HUD's two lines during a run: "Score" and "Saves/Attempts", top left.
        clear_of_hud = seen["x"] > 800 or seen["y"] > 200
        if not touched and where[2] > 200 and clear_of_hud:
            return fire_frame + steps, where, shot["n"]
    raise AssertionError("no shot of this seed flies clear of the HUD")


def scrub_to(frame):
    """The page's script that moves its scrubber to `frame`, as a person's drag does."""
    return (f"(() => {{ const s = document.getElementById('scrub'); s.value = {int(frame)};"
            " s.dispatchEvent(new Event('input')); })()")
