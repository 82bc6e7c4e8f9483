"""Runs vandrel-sim, two at a time, and reads what each run left in summary.json."""
import concurrent.futures
import json
import math
import os
import subprocess
import tempfile
from dataclasses import dataclass
from typing import Optional

from drill_numbers import shots_per_drill

SHOTS_PER_DRILL = shots_per_drill()
# At most this many simulators at a time: the machines this runs on have two cores.
PROCESSES = 2


@dataclass(frozen=True)
class Setting:
    """One run of the simulator. A skill or frame rate of None leaves the simulator's default."""
    difficulty: int
    seed: int
    spawns: int
    skill: Optional[float] = None
    frame_hz: Optional[int] = None

    def name(self):
        return f"d{self.difficulty}-s{self.seed}-r{self.spawns}-k{self.skill}-f{self.frame_hz}"


@dataclass
class Result:
    setting: Setting
    code: int
    error: str
    summary: Optional[dict]

    @property
    def drill(self):
        """The run's drill: a bot's run is one (summary.json's "drills")."""
        drills = self.summary.get("drills", []) if self.summary else []
        return drills[0] if len(drills) == 1 else {}

    @property
    def attempts(self):
        return self.drill.get("totals", {}).get("attempts", 0)

    @property
    def complete(self):
        return self.code == 0 and self.attempts == SHOTS_PER_DRILL

    def failure(self):
        s = self.setting
        skill = "" if s.skill is None else f" skill {s.skill}"
        return (f"difficulty {s.difficulty} seed {s.seed} spawns {s.spawns}{skill}: exit {self.code}, "
                f"{self.attempts} shots; {self.error}")


def sim_command(sim, setting, out):
    command = [sim, "--quiet", "--seed", str(setting.seed), "--out", out]
    if setting.skill is not None:
        command += ["--keeper-skill", str(setting.skill)]
    if setting.frame_hz is not None:
        command += ["--frame-hz", str(setting.frame_hz)]
    command += ["--exec", f"vandrel_difficulty {setting.difficulty}; enable_random_spawns {setting.spawns}"]
    return command


def run(sim, setting, folder):
    out = os.path.join(folder, setting.name())
    done = subprocess.run(sim_command(sim, setting, out), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True)
    summary = None
    path = os.path.join(out, "summary.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as file:
            summary = json.load(file)
    return Result(setting, done.returncode, done.stderr.strip(), summary)


def run_all(sim, settings, processes=PROCESSES):
    """Runs every setting, `processes` at a time; the results in the settings' order."""
    with tempfile.TemporaryDirectory(prefix="vandrel-sweep-") as folder:
        with concurrent.futures.ThreadPoolExecutor(max_workers=processes) as pool:
            return list(pool.map(lambda setting: run(sim, setting, folder), settings))


def flown_speed(shot):
    """The mean speed along the straight line at which the world flew the shot, or None."""
    if shot["speed"] is None or shot["velocity"] is None:
        return None
    start, target, velocity = shot["start"], shot["target"], shot["velocity"]
    along = abs(target[1] - start[1])
    if velocity[1] == 0 or along == 0:
        return None
    return math.dist(start, target) / (along / abs(velocity[1]))


def flown_faster(shot):
    """The world flew the shot faster than the drill asked: its slowest arc."""
    flown = flown_speed(shot)
    return flown is not None and flown > shot["speed"] + 0.5
