"""The difficulty chart's figures and stamp, on made-up runs: what the chart
says must come from the runs' summaries, and it must say what made it."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))

from difficulty_sweep import chart_data  # noqa: E402
from difficulty_sweep.runs import SHOTS_PER_DRILL  # noqa: E402


def shot(speed, velocity=(0.0, -1000.0, 500.0)):
    # A straight run of 3000 uu down the field: flown at |vy| along it.
    return {"speed": speed, "velocity": None if speed is None else list(velocity),
            "start": [0.0, -2000.0, 100.0], "target": [0.0, -5000.0, 100.0]}


def drill(saves, attempts=SHOTS_PER_DRILL, shots=()):
    """A run's one drill, as summary.json holds it."""
    return {"totals": {"saves": saves, "attempts": attempts, "save_rate": 0.0}, "shots": list(shots)}


class SaveRates(unittest.TestCase):
    def test_median_and_spread_per_skill_in_order_of_difficulty(self):
        runs = {
            # An even number of seeds: the median lies between the middle two.
            (0.5, 400): [drill(10), drill(30), drill(20), drill(25)],
            (0.5, 0): [drill(40), drill(5), drill(45)],
            (0.25, 400): [drill(7)],
        }
        rates = chart_data.save_rates(runs)
        self.assertEqual(sorted(rates), [0.25, 0.5])
        cases = [  # skill, index, difficulty, median, lowest, highest (% of the run's shots)
            (0.5, 0, 0, 80.0, 10.0, 90.0),
            (0.5, 1, 400, 45.0, 20.0, 60.0),
            (0.25, 0, 400, 14.0, 14.0, 14.0),
        ]
        for skill, index, difficulty, median, lowest, highest in cases:
            with self.subTest(skill=skill, difficulty=difficulty):
                point = rates[skill][index]
                self.assertEqual(point.difficulty, difficulty)
                self.assertAlmostEqual(point.median, median)
                self.assertAlmostEqual(point.lowest, lowest)
                self.assertAlmostEqual(point.highest, highest)

    def test_the_rate_is_the_runs_saves_over_its_attempts_not_the_summarys_rounded_rate(self):
        rates = chart_data.save_rates({(0.5, 100): [drill(1, attempts=3)]})
        self.assertAlmostEqual(rates[0.5][0].median, 100.0 / 3)


class Speeds(unittest.TestCase):
    def test_every_shot_of_every_skill_and_seed_counts_once(self):
        runs = {
            (0.25, 700): [drill(0, shots=[shot(1000.0), shot(1999.0)])],
            (0.75, 700): [drill(0, shots=[shot(1500.0), shot(1999.0)]), drill(0, shots=[shot(None)])],
            # Asked 500, flown at 1000 uu/s: the slowest arc.
            (0.25, 0): [drill(0, shots=[shot(500.0), shot(1000.0), shot(1000.0), shot(1000.0)])],
        }
        speeds = chart_data.speeds(runs)
        self.assertEqual([p.difficulty for p in speeds], [0, 700])
        low, high = speeds
        self.assertAlmostEqual(high.mean, (1000 + 1999 + 1500 + 1999) / 4)  # the shot never fired is left out
        self.assertAlmostEqual(high.at_cap, 50.0)
        self.assertAlmostEqual(high.slowest_arc, 0.0)
        self.assertAlmostEqual(low.mean, 875.0)
        self.assertAlmostEqual(low.at_cap, 0.0)
        self.assertAlmostEqual(low.slowest_arc, 25.0)


@unittest.skipUnless(shutil.which("git"), "no git")
class CommitStamp(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="vandrel-stamp-")
        self.repo = self.folder.name
        self.git("init", "-q")
        for name in ("code.cpp", "chart.svg"):
            self.write(name, "first\n")
        self.git("add", ".")
        self.git("commit", "-q", "-m", "first")
        self.commit = self.git("rev-parse", "--short", "HEAD").strip()

    def tearDown(self):
        self.folder.cleanup()

    def git(self, *words):
        identity = ["-c", "user.name=t", "-c", "user.email=t@t", "-c", "commit.gpgsign=false"]
        return subprocess.run(["git", "-C", self.repo, *identity, *words], check=True, capture_output=True,
                              text=True).stdout

    def write(self, name, text):
        with open(os.path.join(self.repo, name), "w", encoding="utf-8") as file:
            file.write(text)

    def stamp(self):
        return chart_data.commit_stamp(self.repo, ignore=[os.path.join(self.repo, "chart.svg"), "/elsewhere.svg"])

    def test_clean_tree_and_changes_that_do_not_count(self):
        self.assertEqual(self.stamp(), self.commit)
        # Redrawing the chart itself, or a file git does not track, leaves the tree as committed.
        self.write("chart.svg", "redrawn\n")
        self.write("notes.txt", "untracked\n")
        self.assertEqual(self.stamp(), self.commit)

    def test_a_changed_tracked_file_is_said(self):
        self.write("code.cpp", "second\n")
        self.assertEqual(self.stamp(), self.commit + "+changes")

    def test_no_repository(self):
        with tempfile.TemporaryDirectory() as elsewhere:
            self.assertEqual(chart_data.commit_stamp(elsewhere), "unknown (no git repository)")


class SettingsNote(unittest.TestCase):
    def test_it_names_the_commit_and_every_setting(self):
        note = chart_data.settings_note("abc1234+changes", [0, 500, 999], list(range(1, 11)), [0.25, 0.5], 120, 0)
        for part in ["commit abc1234+changes", "Difficulties 0,500,999;", "seeds 1-10;", "keeper skills 0.25, 0.5.",
                     "--frame-hz 120", "random spawns off", "median of the 10 seeds"]:
            with self.subTest(part=part):
                self.assertIn(part, note)

    def test_seeds_that_are_not_a_run_are_listed(self):
        note = chart_data.settings_note("abc1234", [0], [1, 3, 4], [0.5], 60, 1)
        self.assertIn("seeds 1,3,4;", note)
        self.assertIn("random spawns on", note)


def matplotlib_missing():
    try:
        import matplotlib  # noqa: F401
        return False
    except ImportError:
        return True


@unittest.skipIf(matplotlib_missing(), f"{sys.executable} has no matplotlib (scripts/install-deps chart)")
class Drawing(unittest.TestCase):
    def test_the_same_figures_give_the_same_bytes(self):
        from difficulty_sweep import chart_svg
        runs = {(skill, d): [drill(10 + d // 100), drill(20)] for skill in (0.25, 0.5) for d in (0, 500, 999)}
        for runs_of in runs.values():
            runs_of[0]["shots"] = [shot(900.0 + d) for d in range(3)]
            runs_of[1]["shots"] = [shot(1999.0)]
        note = chart_data.settings_note("abc1234", [0, 500, 999], [1, 2], [0.25, 0.5], 120, 0)
        with tempfile.TemporaryDirectory() as folder:
            drawn = []
            for name in ("one.svg", "two.svg"):
                path = os.path.join(folder, name)
                chart_svg.draw(chart_data.save_rates(runs), chart_data.speeds(runs), note, path)
                with open(path, "rb") as file:
                    drawn.append(file.read())
            self.assertEqual(sorted(os.listdir(folder)), ["one.svg", "two.svg"])  # no temporary left behind
        self.assertEqual(drawn[0], drawn[1])
        self.assertIn(b"abc1234", drawn[0])


if __name__ == "__main__":
    unittest.main()
