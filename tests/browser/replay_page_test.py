#!/usr/bin/env python3
"""The replay page in a real browser (Debian's headless Chromium, driven over
the DevTools protocol): made by the built vandrel-sim from a fixed seed, it
must load without a script or console error, list the run's shots with the
outcomes summary.json gives, draw the ball where the world had it, project as
the simulator does, and open at the shot a link names. A comparison's page
(--compare) must also draw the baseline's ball, mark the shots that differ
and open at the first of them.

Needs VANDREL_SIM (the built simulator), and for the comparison
VANDREL_PLUGIN and VANDREL_PLANTED_PLUGIN (the shipped library and one with a
planted change); CTest passes them."""

import base64
import io
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from chromium_cdp import CHROMIUM, Chromium  # noqa: E402
from drill_numbers import shots_per_drill  # noqa: E402
from PIL import Image  # noqa: E402  Debian's python3-pil
from replay_fixture import (SCENE_SHAPES, SEED, ReplayRun, flying_ball, hud_text_cases, is_ball_colour,  # noqa: E402
                            page_with_drills, page_with_sky, page_with_worlds, scrub_to)

OUTCOME_TEXT = {"goal": "goal", "saved": "saved", "cleared": "cleared by the keeper"}
GHOST_COLOUR = (90, 220, 255)


def outcome_of(shot):
    if shot["outcome"] == "goal":
        return "goal"
    return "cleared" if shot["cleared"] else "saved"


def is_ghost_colour(rgb):
    return all(abs(a - b) <= 40 for a, b in zip(rgb, GHOST_COLOUR))


class ReplayPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.replay = ReplayRun()
        cls.summary = cls.replay.summary
        cls.url = cls.replay.url
        try:
            cls.browser = Chromium(width=1600, height=1000)
        except BaseException:
            cls.replay.cleanup()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.replay.cleanup()

    def setUp(self):
        self.browser.errors.clear()

    def tearDown(self):
        self.assertEqual(self.browser.errors, [], "the page reported errors")

    def js(self, expression):
        return self.browser.evaluate(expression)

    def open(self, fragment=""):
        self.browser.open("about:blank")  # a new document each time, not a jump within the last one
        self.browser.open(self.url + fragment)
        self.assertIsNotNone(self.js("window.vandrelReplay && vandrelReplay.firstDrawnAt"), "nothing was drawn")

    def to_page(self, canvas_point):
        """A canvas pixel as a pixel of the page (the canvas is shown scaled)."""
        box = self.js("(() => { const c = document.getElementById('view'), r = c.getBoundingClientRect();"
                      " return [r.left, r.top, r.width / c.width, r.height / c.height]; })()")
        return box[0] + canvas_point["x"] * box[2], box[1] + canvas_point["y"] * box[3], box[2]

    def pixels_around(self, x, y, half=110):
        """A screenshot of the square around (x, y): its decoded picture and its corner."""
        left, top = max(0, int(x) - half), max(0, int(y) - half)
        shot = self.browser.page("Page.captureScreenshot", {
            "format": "png", "clip": {"x": left, "y": top, "width": 2 * half, "height": 2 * half, "scale": 1}})
        picture = Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")
        return picture, left, top

    # ------------------------------------------------------------------ tests

    def test_lists_every_shot_with_the_outcome_of_the_summary(self):
        self.open()
        self.assertEqual(len(self.summary["drills"]), 1, "a bot's run is one drill")
        shots = self.summary["drills"][0]["shots"]
        self.assertEqual(len(shots), shots_per_drill())
        self.assertEqual(self.js("document.getElementById('shot-count').textContent"), str(len(shots)))
        rows = self.js("[...document.querySelectorAll('#shot-table tbody tr')]"
                       ".map(r => [...r.cells].map(c => c.textContent))")
        self.assertEqual(len(rows), len(shots))
        for row, shot in zip(rows, shots):
            self.assertEqual(row[0], str(shot["n"]))
            self.assertEqual(row[1], shot["zone"])
            self.assertEqual(row[3], OUTCOME_TEXT[outcome_of(shot)], f"shot {shot['n']}")
        marks = self.js("[...document.querySelectorAll('#marks .mark')].map(m => m.className.split(' ')[1])")
        self.assertEqual(marks, [outcome_of(s) for s in shots])

    def test_projects_as_the_simulator_does(self):
        self.open()
        fixture = json.loads((ROOT / "tests/sim/keeper_view_points.json").read_text())
        for p in fixture["points"]:
            got = self.js(f"vandrelReplay.project('keeper', {json.dumps(p['point'])}, {fixture['width']}, {fixture['height']})")
            self.assertAlmostEqual(got["x"], p["pixel"][0], delta=0.01, msg=p["what"])
            self.assertAlmostEqual(got["y"], p["pixel"][1], delta=0.01, msg=p["what"])

    def open_fixture_worlds(self):
        """A page whose first frames are the keeper scene fixture's worlds; the fixture."""
        fixture = json.loads(SCENE_SHAPES.read_text())
        page = self.replay.page.with_name("scene-worlds.html")
        page.write_text(page_with_worlds(self.replay.page.read_text(), fixture["worlds"]))
        self.browser.open("about:blank")
        self.browser.open(page.as_uri())
        self.assertIsNotNone(self.js("window.vandrelReplay && vandrelReplay.firstDrawnAt"), "nothing was drawn")
        return fixture

    def test_draws_the_keeper_view_with_the_simulators_shapes(self):
        fixture = self.open_fixture_worlds()
        size = f"{fixture['width']}, {fixture['height']}"
        for frame, world in enumerate(fixture["worlds"]):
            with self.subTest(world=world["what"]):
                corners = self.js(f"vandrelReplay.carCorners({frame})")
                for i, (got, want) in enumerate(zip(corners, world["carCorners"], strict=True)):
                    for axis in range(3):
                        self.assertAlmostEqual(got[axis], want[axis], delta=0.01, msg=f"car corner {i}")
                shapes = self.js(f"vandrelReplay.shapes('keeper', {frame}, {size})")
                self.assertEqual([s["kind"] for s in shapes], [s["kind"] for s in world["shapes"]])
                for i, (got, want) in enumerate(zip(shapes, world["shapes"])):
                    what = f"shape {i} ({want['kind']})"
                    self.assertEqual(got["colour"], want["colour"], what)
                    self.assertAlmostEqual(got["size"], want["size"], delta=0.01, msg=what)
                    self.assertEqual(len(got["points"]), len(want["points"]), what)
                    for (gx, gy), (wx, wy) in zip(got["points"], want["points"]):
                        self.assertAlmostEqual(gx, wx, delta=0.01, msg=what)
                        self.assertAlmostEqual(gy, wy, delta=0.01, msg=what)

    def test_places_the_hud_texts_as_the_host_does(self):
        self.open()
        for what, text, drawn in hud_text_cases():
            with self.subTest(what):
                self.assertEqual(self.js(f"vandrelReplay.placeText({json.dumps(text)})"), drawn)

    def test_the_canvas_backdrop_is_the_scenes_sky(self):
        backdrop = "getComputedStyle(document.getElementById('view')).backgroundColor"
        self.open()
        sky = self.js("JSON.parse(document.getElementById('replay-scene').textContent).sky")
        self.assertEqual(self.js(backdrop), "rgb({}, {}, {})".format(*sky[:3]))
        # The style has no sky of its own: another scene's is the backdrop.
        page = self.replay.page.with_name("other-sky.html")
        page.write_text(page_with_sky(self.replay.page.read_text(), [200, 10, 90, 255]))
        self.browser.open("about:blank")
        self.browser.open(page.as_uri())
        self.assertEqual(self.js(backdrop), "rgb(200, 10, 90)")

    def test_top_and_side_views_draw_only_the_car_faces_turned_to_them(self):
        fixture = self.open_fixture_worlds()
        faces = self.js("JSON.parse(document.getElementById('replay-scene').textContent).car.faces")
        roof = next(f["colour"] for f in faces if f["what"] == "roof")
        # Turned as these cars are, a box shows three faces to a view along one
        # direction. The first world's car rolls a little and shows its roof
        # from above; the second's is nearly upside down; from the side both
        # show their floor, the first leaning away from the viewer.
        for view, frame, roof_seen in (("top", 0, True), ("top", 1, False), ("side", 0, False), ("side", 1, False)):
            with self.subTest(view=view, world=fixture["worlds"][frame]["what"]):
                drawn = [s for s in self.js(f"vandrelReplay.shapes('{view}', {frame})")
                         if s["kind"] == "polygon" and s["colour"] in [f["colour"] for f in faces]]
                self.assertEqual(len(drawn), 3, "faces of the box drawn")
                self.assertEqual(any(s["colour"] == roof for s in drawn), roof_seen)

    def test_draws_the_ball_where_the_world_had_it(self):
        self.open()
        frame, where, n = flying_ball(
            self.summary, lambda point, w, h: self.js(f"vandrelReplay.project('keeper', {json.dumps(point)}, {w}, {h})"))
        self.js(scrub_to(frame))
        self.assertEqual(self.js("vandrelReplay.frame"), frame)
        self.assertEqual(self.js("vandrelReplay.shotNumber"), n)
        recorded = self.js(f"vandrelReplay.ballAt({frame})")
        for axis in range(3):
            self.assertAlmostEqual(recorded[axis], where[axis], delta=2.0, msg="the recorded ball against its flight")

        for view in ("keeper", "top", "side"):
            with self.subTest(view=view):
                self.js(f"document.querySelector('#views button[data-view={view}]').click()")
                self.assertEqual(self.js("vandrelReplay.view"), view)
                seen = self.js(f"vandrelReplay.project('{view}', {json.dumps(where)})")
                x, y, scale = self.to_page(seen)
                radius = self.js(f"vandrelReplay.ballPixel('{view}').radius") * scale
                self.assertGreaterEqual(radius, 3, "the ball is big enough to find")
                picture, left, top = self.pixels_around(x, y)
                self.assertTrue(is_ball_colour(picture.getpixel((int(x - left), int(y - top)))),
                                f"{view}: no ball at ({x:.0f}, {y:.0f}): {picture.getpixel((int(x - left), int(y - top)))}")
                away = radius * 3 + 40
                self.assertFalse(is_ball_colour(picture.getpixel((int(x - left + away), int(y - top)))), f"{view}: ball colour off the ball")
                self.assertFalse(is_ball_colour(picture.getpixel((int(x - left), int(y - top - away)))), f"{view}: ball colour off the ball")

    def test_a_link_opens_at_its_shot_and_the_address_follows_the_shot(self):
        self.open("#shot=23")
        self.assertEqual(self.js("vandrelReplay.shotNumber"), 23)
        self.assertTrue(self.js("document.getElementById('panel-number').textContent").startswith("23 "))
        self.assertEqual(self.js("document.querySelector('#shot-table tr.current').dataset.shot"), "23")
        shot = next(s for s in self.js("vandrelReplay.shots") if s["n"] == 23)
        self.assertLessEqual(self.js("vandrelReplay.frame"), shot["fireFrame"])
        self.js("document.getElementById('next-shot').click()")
        self.assertEqual(self.js("location.hash"), "#shot=24")
        self.browser.page("Input.dispatchKeyEvent",
                          {"type": "keyDown", "key": "ArrowLeft", "code": "ArrowLeft", "windowsVirtualKeyCode": 37})
        self.assertEqual(self.js("vandrelReplay.shotNumber"), 23)
        self.assertEqual(self.js("location.hash"), "#shot=23")

    def test_a_session_of_drills_names_each_shot_by_its_drill(self):
        page = self.replay.page.with_name("drills.html")
        page.write_text(page_with_drills(self.replay.page.read_text(), [20, 20]))
        self.browser.open("about:blank")
        self.browser.open(page.as_uri() + "#shot=2.3")
        self.assertIsNotNone(self.js("window.vandrelReplay && vandrelReplay.firstDrawnAt"), "nothing was drawn")
        self.assertEqual([self.js("vandrelReplay.shotDrill"), self.js("vandrelReplay.shotNumber")], [2, 3])
        self.assertEqual(self.js("document.getElementById('panel-number').textContent"), "3 of 20, drill 2 of 3")
        self.assertEqual(self.js("document.querySelector('#shot-table tr.current').dataset.shot"), "2.3")
        titles = self.js("[...document.querySelectorAll('#marks .mark')].map(m => m.title)")
        self.assertTrue(titles[0].startswith("Drill 1, shot 1: "), titles[0])
        self.assertTrue(titles[22].startswith("Drill 2, shot 3: "), titles[22])
        self.assertTrue(titles[-1].startswith(f"Drill 3, shot {len(titles) - 40}: "), titles[-1])
        self.assertIn("3 drills; the last (session ended): ", self.js("document.getElementById('run-line').textContent"))
        self.js("document.getElementById('next-shot').click()")
        self.assertEqual(self.js("location.hash"), "#shot=2.4")
        self.js("document.getElementById('shot-number').value = '1.20';"
                " document.querySelector('#go-to-shot button').click()")
        self.assertEqual([self.js("vandrelReplay.shotDrill"), self.js("vandrelReplay.shotNumber")], [1, 20])
        self.assertEqual([d["end"] for d in self.js("vandrelReplay.drills")], ["completed", "completed", "session ended"])

    def test_space_plays_and_the_speed_follows_the_arrows(self):
        self.open("#shot=2")
        before = self.js("vandrelReplay.frame")
        key = {"key": " ", "code": "Space", "windowsVirtualKeyCode": 32}
        self.browser.page("Input.dispatchKeyEvent", {"type": "keyDown", **key})
        self.browser.page("Input.dispatchKeyEvent", {"type": "keyUp", **key})
        self.assertTrue(self.js("vandrelReplay.playing"))
        for _ in range(2):
            self.browser.page("Input.dispatchKeyEvent",
                              {"type": "keyDown", "key": "ArrowUp", "code": "ArrowUp", "windowsVirtualKeyCode": 38})
        self.assertEqual(self.js("vandrelReplay.speed"), 4)
        self.js("new Promise(done => setTimeout(done, 500))")
        self.assertGreater(self.js("vandrelReplay.frame"), before)
        self.browser.page("Input.dispatchKeyEvent", {"type": "keyDown", **key})
        self.assertFalse(self.js("vandrelReplay.playing"))


class ComparisonPage(unittest.TestCase):
    """The page of `--plugin PLANTED --compare SHIPPED`: the planted library
    scores a top centre save 40 instead of 20, so the balls fly alike and the
    top centre saves differ."""

    @classmethod
    def setUpClass(cls):
        sim, shipped, planted = (os.environ.get(name) for name in ("VANDREL_SIM", "VANDREL_PLUGIN", "VANDREL_PLANTED_PLUGIN"))
        if not (sim and shipped and planted):
            raise RuntimeError("set VANDREL_SIM, VANDREL_PLUGIN and VANDREL_PLANTED_PLUGIN (CTest does)")
        cls.work = tempfile.TemporaryDirectory(prefix="vandrel-compare-page-test-")
        cls.page = pathlib.Path(cls.work.name) / "compare.html"
        run = subprocess.run([sim, "--quiet", "--seed", SEED, "--plugin", planted, "--compare", shipped,
                              "--out", cls.work.name, "--replay", str(cls.page)],
                             capture_output=True, text=True, timeout=300)
        if run.returncode != 1:
            raise RuntimeError(f"vandrel-sim --compare exited {run.returncode}, not 1: {run.stderr}")
        cls.comparison = json.loads((pathlib.Path(cls.work.name) / "comparison.json").read_text())
        cls.differing = [shot["n"] for shot in cls.comparison["shots"]]
        cls.browser = Chromium(width=1600, height=1000)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.work.cleanup()

    def setUp(self):
        self.browser.errors.clear()
        self.browser.open("about:blank")
        self.browser.open(self.page.as_uri())
        self.assertIsNotNone(self.js("window.vandrelReplay && vandrelReplay.firstDrawnAt"), "nothing was drawn")

    def tearDown(self):
        self.assertEqual(self.browser.errors, [], "the page reported errors")

    def js(self, expression):
        return self.browser.evaluate(expression)

    def test_opens_at_the_first_shot_that_differs_and_marks_them_all(self):
        self.assertTrue(self.differing, "the planted change moved no shot of this seed")
        self.assertEqual(self.js("vandrelReplay.shotNumber"), self.differing[0])
        self.assertEqual(self.js("vandrelReplay.differingShots"), [{"drill": 1, "n": n} for n in self.differing])
        marked = self.js("[...document.querySelectorAll('#marks .mark')].map((m, i) => m.classList.contains('differs') ? i + 1 : 0)"
                         ".filter(n => n)")
        self.assertEqual(marked, self.differing)
        rows = self.js("[...document.querySelectorAll('#shot-table tr.differs')].map(r => Number(r.dataset.shot))")
        self.assertEqual(rows, self.differing)
        self.assertFalse(self.js("document.getElementById('baseline-line').hidden"))
        # The panel shows what the baseline made of the shot: 20 points where this build gives 40.
        self.assertEqual(self.js("document.getElementById('panel-points').textContent"), "40")
        self.assertEqual(self.js("document.getElementById('baseline-points').textContent"), "20")
        self.assertFalse(self.js("document.getElementById('panel-baseline').hidden"))

    def test_draws_the_baseline_ball_as_a_ring_around_its_place(self):
        self.assertTrue(self.differing)
        # Mid-flight of the first differing shot, where both balls are one.
        shot = next(s for s in self.js("vandrelReplay.shots") if s["n"] == self.differing[0])
        frame = shot["fireFrame"] + 20
        self.js(f"(() => {{ const s = document.getElementById('scrub'); s.value = {frame};"
                " s.dispatchEvent(new Event('input')); })()")
        self.assertEqual(self.js(f"vandrelReplay.ghostAt({frame})"), self.js(f"vandrelReplay.ballAt({frame})"))
        self.js("document.querySelector('#views button[data-view=top]').click()")
        ball = self.js("vandrelReplay.ballPixel('top')")
        box = self.js("(() => { const c = document.getElementById('view'), r = c.getBoundingClientRect();"
                      " return [r.left, r.top, r.width / c.width]; })()")
        # The middle of the ring's line, 3 canvas pixels outside the ball's edge.
        x = box[0] + (ball["x"] + ball["radius"] + 3) * box[2]
        y = box[1] + ball["y"] * box[2]
        shot = self.browser.page("Page.captureScreenshot", {
            "format": "png", "clip": {"x": int(x) - 1, "y": int(y) - 1, "width": 3, "height": 3, "scale": 1}})
        picture = Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")
        self.assertTrue(is_ghost_colour(picture.getpixel((1, 1))), f"no ring at ({x:.0f}, {y:.0f}): {picture.getpixel((1, 1))}")
        centre = self.js("(() => { const b = vandrelReplay.ballPixel('top'); return [b.x, b.y]; })()")
        shot = self.browser.page("Page.captureScreenshot", {
            "format": "png", "clip": {"x": int(box[0] + centre[0] * box[2]) - 1, "y": int(box[1] + centre[1] * box[2]) - 1,
                                      "width": 3, "height": 3, "scale": 1}})
        picture = Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")
        self.assertTrue(is_ball_colour(picture.getpixel((1, 1))), "the ring hides the ball")


if __name__ == "__main__":
    if not os.access(CHROMIUM, os.X_OK):
        print(f"replay browser test: FAILED: {CHROMIUM} is missing; run `scripts/install-deps browser` "
              "(make test installs it)", file=sys.stderr)
        sys.exit(1)
    unittest.main(verbosity=2)
