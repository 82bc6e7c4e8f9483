"""The chart's figures, from the drill of each run's summary.json, and the stamp that says what made them."""
import os
import statistics
import subprocess
from dataclasses import dataclass

from .runs import SHOTS_PER_DRILL, flown_faster

SPEED_CAP = 1999


@dataclass
class SaveRates:
    """One difficulty at one keeper skill, over the seeds: saves in % of each run's shots."""
    difficulty: int
    median: float
    lowest: float
    highest: float


@dataclass
class Speeds:
    """One difficulty over every run: the drill's mean shot speed (uu/s), and
    the shares of its shots (%) fired at the cap and flown at the slowest arc."""
    difficulty: int
    mean: float
    at_cap: float
    slowest_arc: float


def save_rates(drills):
    """Per skill, its points in the order of difficulty. `drills` maps
    (skill, difficulty) to the drill of each seed's run (the one drill of its
    summary.json)."""
    points = {}
    for (skill, difficulty), runs in sorted(drills.items()):
        rates = [100.0 * run["totals"]["saves"] / run["totals"]["attempts"] for run in runs]
        points.setdefault(skill, []).append(
            SaveRates(difficulty, statistics.median(rates), min(rates), max(rates)))
    return points


def speeds(drills):
    """Per difficulty, over every skill and seed. Whoever keeps goal, the
    drill fires nearly the same shots: only the car's height at the shot,
    which the keeper moves, enters their speed."""
    shots = {}
    for (_, difficulty), runs in drills.items():
        shots.setdefault(difficulty, []).extend(
            shot for run in runs for shot in run["shots"] if shot["speed"] is not None)
    return [Speeds(difficulty,
                   statistics.fmean(shot["speed"] for shot in fired),
                   100.0 * sum(shot["speed"] >= SPEED_CAP for shot in fired) / len(fired),
                   100.0 * sum(map(flown_faster, fired)) / len(fired))
            for difficulty, fired in sorted(shots.items())]


def commit_stamp(repo, ignore=()):
    """The short commit of `repo`'s HEAD, with "+changes" when a tracked file
    differs from it; the files in `ignore` (the chart itself) do not count."""
    def git(*words):
        return subprocess.run(["git", "-C", repo, *words], check=True, capture_output=True, text=True).stdout
    inside = [os.path.relpath(os.path.abspath(path), os.path.abspath(repo)) for path in ignore]
    excluded = [f":(exclude){path}" for path in inside if not path.startswith(os.pardir)]
    try:
        commit = git("rev-parse", "--short", "HEAD").strip()
        changed = git("status", "--porcelain", "--untracked-files=no", "--", ".", *excluded).strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown (no git repository)"
    return commit + ("+changes" if changed else "")


def spans(values):
    """"1-10" for three or more consecutive whole numbers, else the values joined by commas."""
    if len(values) > 2 and values == list(range(values[0], values[-1] + 1)):
        return f"{values[0]}-{values[-1]}"
    return ",".join(str(value) for value in values)


def settings_note(stamp, difficulties, seeds, skills, frame_hz, spawns):
    """The chart's footnote: what made it, with which settings, and what its lines are."""
    return "\n".join([
        f"Made at commit {stamp} by scripts/difficulty-sweep --chart: one {SHOTS_PER_DRILL}-shot drill of vandrel-sim per "
        f"difficulty, seed and keeper skill, --frame-hz {frame_hz}, random spawns {'on' if spawns else 'off'}.",
        f"Difficulties {','.join(str(d) for d in difficulties)}; seeds {spans(seeds)}; "
        f"keeper skills {', '.join(str(k) for k in skills)}.",
        f"Saves: the line is the median of the {len(seeds)} seeds' save rates, the band their lowest to highest. "
        f"Speeds: every shot of every run at that difficulty.",
    ])
