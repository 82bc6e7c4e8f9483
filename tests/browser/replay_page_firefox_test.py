#!/usr/bin/env python3
"""The replay page in a second engine (Debian's headless Firefox ESR, driven
over Marionette): made by the built vandrel-sim from a fixed seed, it must
load without a script error, draw its view, and draw a flying ball at the
pixel its flight gives, in every view. The Chromium test holds the rest.

Needs VANDREL_SIM (the built simulator); CTest passes it."""

import json
import os
import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from firefox_marionette import FIREFOX, Firefox  # noqa: E402
from replay_fixture import ReplayRun, flying_ball, is_ball_colour, scrub_to  # noqa: E402

# Resolves once the page has drawn its first frame, or after 20 s: the page
# may draw from an animation frame after the load event.
FIRST_DRAWN = """new Promise(done => {
  const until = Date.now() + 20000;
  (function poll() {
    if (window.vandrelReplay && vandrelReplay.firstDrawnAt !== null) done(true);
    else if (Date.now() > until) done(false);
    else setTimeout(poll, 50);
  })();
})"""
# The canvas as drawn: how many colours its pixels take, and the share of
# them that are not see-through.
CANVAS_CONTENT = """(() => {
  const c = document.getElementById('view');
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const colours = new Set();
  let opaque = 0;
  for (let i = 0; i < data.length; i += 4) {
    colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    if (data[i + 3] === 255) opaque++;
  }
  return {colours: colours.size, opaque: opaque / (data.length / 4)};
})()"""


def canvas_pixel(x, y):
    return f"[...document.getElementById('view').getContext('2d').getImageData({int(x)}, {int(y)}, 1, 1).data]"


class ReplayPageInFirefox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.replay = ReplayRun()
        try:
            cls.browser = Firefox(width=1600, height=1000)
        except BaseException:
            cls.replay.cleanup()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.replay.cleanup()

    def setUp(self):
        self.browser.clear_errors()

    def tearDown(self):
        self.assertEqual(self.browser.script_errors(), [], "the page's scripts failed")

    def js(self, expression):
        return self.browser.evaluate(expression)

    def open(self):
        self.browser.open("about:blank")  # a new document each time
        self.browser.open(self.replay.url)
        self.assertTrue(self.js(FIRST_DRAWN), "nothing was drawn")

    def test_draws_a_whole_view(self):
        self.open()
        content = self.js(CANVAS_CONTENT)
        # A blank, cleared or one-colour canvas has one colour; a drawn pitch,
        # goal, car and ball many.
        self.assertGreater(content["colours"], 20, content)
        self.assertEqual(content["opaque"], 1.0, content)

    def test_draws_the_ball_where_the_world_had_it(self):
        self.open()
        frame, where, n = flying_ball(
            self.replay.summary,
            lambda point, w, h: self.js(f"vandrelReplay.project('keeper', {json.dumps(point)}, {w}, {h})"))
        self.js(scrub_to(frame))
        self.assertEqual(self.js("vandrelReplay.frame"), frame)
        self.assertEqual(self.js("vandrelReplay.shotNumber"), n)

        for view in ("keeper", "top", "side"):
            with self.subTest(view=view):
                self.js(f"document.querySelector('#views button[data-view={view}]').click()")
                self.assertEqual(self.js("vandrelReplay.view"), view)
                seen = self.js(f"vandrelReplay.project('{view}', {json.dumps(where)})")
                radius = self.js(f"vandrelReplay.ballPixel('{view}').radius")
                self.assertGreaterEqual(radius, 3, "the ball is big enough to find")
                x, y = seen["x"], seen["y"]
                at = self.js(canvas_pixel(x, y))
                self.assertTrue(is_ball_colour(at), f"{view}: no ball at canvas ({x:.0f}, {y:.0f}): {at}")
                away = radius * 3 + 40
                for off in ((x + away, y), (x, y - away)):
                    self.assertFalse(is_ball_colour(self.js(canvas_pixel(*off))), f"{view}: ball colour off the ball at {off}")


if __name__ == "__main__":
    if not os.access(FIREFOX, os.X_OK):
        print(f"replay Firefox test: FAILED: {FIREFOX} is missing; run `scripts/install-deps browser` "
              "(make test installs it)", file=sys.stderr)
        sys.exit(1)
    unittest.main(verbosity=2)
