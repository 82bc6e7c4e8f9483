"""The shots in a drill, said once: the scripts read the drill's constant
(scripts/drill_numbers.py), refuse a header they cannot read it from, and
none of the simulator's, the fuzzer's seeds', the sweep's or the chart's
places that count the shots keeps a number of its own."""
import os
import pathlib
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))

from difficulty_sweep import chart_data  # noqa: E402
from difficulty_sweep.runs import Result, Setting  # noqa: E402
from drill_numbers import ENGINE_HEADER, shots_per_drill  # noqa: E402

# Where the shots in a drill are counted to, outside the drill's own code:
# each must take the number from the drill (C++ from kShotsPerRun or the
# simulator's kShotsPerDrill, which sim_drill_tests holds to it; Python from
# drill_numbers). apps/sim_options.cpp's help text is not yet among them.
COUNTING_FILES = [
    "fuzz/make_seeds.cpp",
    "scripts/difficulty-sweep",
    "scripts/doc-figures",
    *sorted(str(p.relative_to(ROOT)) for p in (ROOT / "scripts/difficulty_sweep").glob("*.py")),
    *sorted(str(p.relative_to(ROOT)) for p in (ROOT / "scripts/doc_figures").glob("*.py")),
    *sorted(str(p.relative_to(ROOT)) for p in (ROOT / "sim/replay").glob("*.js")),
    "sim/src/console_report.cpp",
    "tests/browser/replay_page_test.py",
    "tests/scripts/difficulty_sweep_test.py",
]


class ShotsPerDrill(unittest.TestCase):
    def test_is_read_from_the_header_and_a_header_without_it_is_refused(self):
        cases = [
            ("the drill's line", "#pragma once\n\ninline constexpr int kShotsPerRun = 30;\n", 30),
            ("another number", "inline constexpr int kShotsPerRun = 7;\n", 7),
            ("the line gone", "#pragma once\n", RuntimeError),
            ("the constant renamed", "inline constexpr int kShotsPerDrill = 50;\n", RuntimeError),
            ("no longer a plain number", "inline constexpr int kShotsPerRun = 5 * 10;\n", RuntimeError),
        ]
        with tempfile.TemporaryDirectory(prefix="vandrel-drill-numbers-") as folder:
            header = pathlib.Path(folder) / "engine.h"
            for what, text, want in cases:
                with self.subTest(what):
                    header.write_text(text, encoding="utf-8")
                    if want is RuntimeError:
                        with self.assertRaises(RuntimeError):
                            shots_per_drill(header)
                    else:
                        self.assertEqual(shots_per_drill(header), want)
        self.assertGreater(shots_per_drill(), 0, f"{ENGINE_HEADER} as it is")

    def test_a_run_is_whole_at_the_drills_count_and_the_chart_says_it(self):
        shots = shots_per_drill()
        setting = Setting(difficulty=500, seed=1, spawns=0)
        for attempts, whole in ((shots, True), (shots - 1, False), (shots + 1, False)):
            with self.subTest(attempts=attempts):
                result = Result(setting, 0, "", {"drills": [{"totals": {"attempts": attempts}}]})
                self.assertEqual(result.complete, whole)
        note = chart_data.settings_note("abc1234", [0, 999], [1, 2], [0.5], 120, 0)
        self.assertIn(f"one {shots}-shot drill", note)

    def test_no_place_that_counts_the_shots_keeps_a_copy(self):
        shots = shots_per_drill()
        copy = re.compile(rf"(?<![\w.]){shots}(?![\w.])")
        found = []
        for name in COUNTING_FILES:
            for number, line in enumerate((ROOT / name).read_text(encoding="utf-8").splitlines(), 1):
                if copy.search(line) and re.search(r"shot|fiftieth", line, re.I):
                    found.append(f"{name}:{number}: {line.strip()}")
        self.assertEqual(found, [], "the shots in a drill written out instead of taken from the drill")


if __name__ == "__main__":
    unittest.main(verbosity=2)
