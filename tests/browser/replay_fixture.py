"""What the replay page's browser tests share, whichever engine draws the
page: the page itself, written by the built vandrel-sim from a fixed seed,
with the run's summary.json; where a flying ball must be drawn, worked out
from that summary; the ball's colour; and the page with its first frames
made the worlds of the keeper scene's fixture (tests/sim/keeper_scene_shapes.json),
or with a scene of another sky; and the HUD text cases as the page's data
would hold them (tests/host/hud_text_cases.json)."""

import json
import math
import os
import pathlib
import re
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
SEED = "7"
SCENE_SHAPES = ROOT / "tests/sim/keeper_scene_shapes.json"
HUD_TEXT_CASES = ROOT / "tests/host/hud_text_cases.json"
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
    for shot in summary["drills"][0]["shots"]:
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


DATA_ELEMENT = re.compile(r'(<script type="application/json" id="replay-data">)(.*?)(</script>)', re.S)
SCENE_ELEMENT = re.compile(r'(<script type="application/json" id="replay-scene">)(.*?)(</script>)', re.S)


def page_with_drills(page, sizes):
    """The page's text with its run's shots split into drills of `sizes`
    shots each (the last takes the rest), each numbered from 1 as a session
    of several drills numbers them."""
    match = DATA_ELEMENT.search(page)
    data = json.loads(match.group(2))
    shots, drills, first = data["shots"], [], 0
    for number, size in enumerate(sizes + [len(data["shots"]) - sum(sizes)], 1):
        part = shots[first:first + size]
        for n, shot in enumerate(part, 1):
            shot["drill"], shot["n"] = number, n
        drills.append({"n": number, "end": "completed" if number < len(sizes) + 1 else "session ended",
                       "startFrame": part[0]["fireFrame"] - 1, "endFrame": part[-1]["countFrame"],
                       "score": sum(s["points"] for s in part), "saves": sum(s["outcome"] != "goal" for s in part),
                       "attempts": len(part)})
        first += size
    data["drills"] = drills
    return page[:match.start(2)] + json.dumps(data, separators=(",", ":")) + page[match.end(2):]


def page_with_sky(page, sky):
    """The page's text with its scene's sky `sky` ([r, g, b, a], 0 to 255)."""
    match = SCENE_ELEMENT.search(page)
    scene = json.loads(match.group(2))
    scene["sky"] = sky
    return page[:match.start(2)] + json.dumps(scene, separators=(",", ":")) + page[match.end(2):]


def as_page_data(value):
    """A number of the HUD text cases as the page's data holds it: the
    fixture's "nan", "inf" and "-inf" are null there, as JSON has none."""
    if isinstance(value, list):
        return [as_page_data(v) for v in value]
    return None if value in ("nan", "inf", "-inf") else value


def hud_text_cases():
    """The HUD text cases: (what, the text as the page's data holds it, what is drawn of it)."""
    fixture = json.loads(HUD_TEXT_CASES.read_text())
    for case in fixture["cases"]:
        text = {key: as_page_data(value) for key, value in case["text"].items()}
        yield case["what"], {"text": fixture["text"], **text}, case["drawn"]


def _undelta(deltas, per_frame):
    values = list(deltas)
    for i in range(per_frame, len(values)):
        values[i] += values[i - per_frame]
    return values


def _delta(values, per_frame):
    return [v - (values[i - per_frame] if i >= per_frame else 0) for i, v in enumerate(values)]


def _present_from(absent, frame):
    """[first, end) ranges of absent frames, with every frame before `frame` present."""
    return [[max(first, frame), end] for first, end in absent if end > max(first, frame)]


def page_with_worlds(page, worlds):
    """The page's text with frame i's ball and car those of worlds[i] (as the
    keeper scene's fixture gives them: whole units and angles, as a page
    records them) and the ball's radius the first world's. The rest of the
    run is as it was, so the page still opens as the run's."""
    match = DATA_ELEMENT.search(page)
    data = json.loads(match.group(2))
    assert len(worlds) <= data["frameCount"], "the run has fewer frames than the fixture has worlds"
    ball = _undelta(data["ball"]["deltas"], 3)
    car = _undelta(data["car"]["deltas"], 6)
    for f, world in enumerate(worlds):
        assert world["ball"]["radius"] == worlds[0]["ball"]["radius"], "a page has one ball radius"
        ball[3 * f:3 * f + 3] = [int(v) for v in world["ball"]["location"]]
        car[6 * f:6 * f + 6] = [int(v) for v in world["car"]["location"]] + list(world["car"]["rotation"])
    data["ball"] = {"deltas": _delta(ball, 3), "absent": _present_from(data["ball"]["absent"], len(worlds))}
    data["car"] = {"deltas": _delta(car, 6), "absent": _present_from(data["car"]["absent"], len(worlds))}
    data["ballRadius"] = worlds[0]["ball"]["radius"]
    text = json.dumps(data, separators=(",", ":")).replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026")
    return page[:match.start(2)] + text + page[match.end(2):]


def scrub_to(frame):
    """The page's script that moves its scrubber to `frame`, as a person's drag does."""
    return (f"(() => {{ const s = document.getElementById('scrub'); s.value = {int(frame)};"
            " s.dispatchEvent(new Event('input')); })()")
