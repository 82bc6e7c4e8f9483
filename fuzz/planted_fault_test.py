#!/usr/bin/env python3
"""The two fuzzing lanes find together what neither finds alone.

Both lanes play the test library with the planted fault (fuzz/planted_fault.h):
a freed engine read, which only AddressSanitizer sees, behind a whole drill,
a restart, a release and a second "beginVandrel". The fast lane alone gets a
seed one bit from it, a kilobyte long (both lanes take inputs that long
here), most of it places where that bit may be. The sanitized lane starts from an empty corpus and its
own mutations are kept to printable bytes (-only_ascii), which cannot spell
the drill's events, so whatever it reports it can only have run as it was
kept. The fast lane's build reads the freed engine without noticing and keeps
the input for the branch it covers; the sanitized lane takes it from the
shared corpus (through libFuzzer's reload, or as it starts when the fast
lane is that quick) and reports the heap-use-after-free;
the campaign ends on it (run_fuzz.py).

    planted_fault_test.py WORKDIR SEEDS_PROGRAM SANITIZED_FUZZER SANITIZED_PLANTED FAST_FUZZER FAST_PLANTED
"""

import os
import shutil
import stat
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The seed's length (make_seeds.cpp, kNearPlantedFaultBytes).
MAX_LEN = "-max_len=1024"


def wrapper(path, fuzzer, plugin, *after):
    """A fuzzer command that plays `plugin`, with `after` appended to its arguments."""
    tail = "".join(f' "{a}"' for a in after)
    with open(path, "w") as out:
        out.write(f'#!/bin/sh\nVANDREL_FUZZ_PLUGIN="{plugin}" exec "{fuzzer}" "$@"{tail}\n')
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


class PlantedFault(unittest.TestCase):
    def test_the_fast_lane_keeps_it_and_the_sanitized_lane_reports_it(self):
        work, seeds_program, sanitized, sanitized_plugin, fast, fast_plugin = ARGS
        for path in (fast, fast_plugin):
            self.assertTrue(os.path.exists(path), f"{path} is missing: make build-fuzz builds the fast lane's tree")
        shutil.rmtree(work, ignore_errors=True)
        seeds, corpus, artifacts = (os.path.join(work, name) for name in ("fast-seeds", "corpus", "artifacts"))
        os.makedirs(seeds)
        subprocess.run([seeds_program, "--near-planted-fault", seeds], check=True, stdout=subprocess.DEVNULL)
        campaign = subprocess.run(
            [sys.executable, os.path.join(HERE, "run_fuzz.py"),
             "--fuzzer", wrapper(os.path.join(work, "sanitized"), sanitized, sanitized_plugin, MAX_LEN, "-only_ascii=1"),
             # The fast lane replaces no input by a smaller one (-reduce_inputs=0):
             # what it kept is still there to compare with the report's input.
             "--fast-fuzzer", wrapper(os.path.join(work, "fast"), fast, fast_plugin, MAX_LEN, "-reduce_inputs=0",
                                      seeds),
             "--jobs", "2", "--seconds", "240", "--every", "1", "--corpus", corpus, "--artifacts", artifacts],
            capture_output=True, text=True, timeout=400)
        said = campaign.stdout + campaign.stderr
        self.assertEqual(campaign.returncode, 1, said)
        self.assertIn("findings: sanitized lane stopped on a finding", said)

        report = read(os.path.join(artifacts, "job-0.log"))
        self.assertIn("ERROR: AddressSanitizer: heap-use-after-free", report)
        self.assertIn("plantStaleRestart", report, "the planted read is the one reported")
        # The sanitized lane ran it as a file of the shared corpus, read at
        # its start or by a reload (the fast lane may be that quick), not as
        # a mutation of its own.
        self.assertRegex(report, r"fuzzer::Fuzzer::(RereadOutputCorpus|ReadAndExecuteSeedCorpora)")
        self.assertNotIn("MutateAndTestOne", report)
        self.assertNotIn("ERROR:", read(os.path.join(artifacts, "job-1.log")), "the fast lane cannot see it")

        crashes = [name for name in os.listdir(artifacts) if name.startswith("crash-")]
        self.assertEqual(len(crashes), 1, crashes)
        # Kept in the shared corpus under its name: by the fast lane, since
        # the sanitized lane stops on the input rather than keep it.
        kept = os.path.join(corpus, crashes[0].removeprefix("crash-"))
        self.assertTrue(os.path.exists(kept), f"{kept}: the input is not one the fast lane kept")
        with open(kept, "rb") as a, open(os.path.join(artifacts, crashes[0]), "rb") as b:
            self.assertEqual(a.read(), b.read())


if __name__ == "__main__":
    ARGS = sys.argv[1:7]
    if len(ARGS) != 6:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1] + sys.argv[7:])
