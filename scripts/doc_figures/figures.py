"""What fills each block: runs of vandrel-sim, cut and laid out as the docs quote them."""
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

# The machines this runs on have two cores.
PROCESSES = 2


class RunError(Exception):
    """A program did not do what the figures need."""


def run_sim(sim, arguments):
    """vandrel-sim's standard output for `arguments`, run in a scratch folder (its relative outputs land there)."""
    with tempfile.TemporaryDirectory(prefix="vandrel-doc-figures-") as folder:
        os.makedirs(os.path.join(folder, "out"))
        done = subprocess.run([sim, *arguments], cwd=folder, capture_output=True, text=True)
    if done.returncode != 0:
        raise RunError(f"vandrel-sim {' '.join(arguments)} exited {done.returncode}: {done.stderr.strip()}")
    return done.stdout


def excerpt(output, head, tail_from):
    """The first `head` lines, a line "...", then everything from the first line after them that matches the
    regular expression `tail_from`."""
    lines = output.splitlines(keepends=True)
    for index in range(head, len(lines)):
        if re.search(tail_from, lines[index]):
            return "".join(lines[:head]) + "...\n" + "".join(lines[index:])
    raise RunError(f"no line matching {tail_from!r} after the first {head} lines of the output")


def fenced(text):
    return "```\n" + text + "```\n"


def sample_output(sim, arguments, head, tail_from):
    return fenced(excerpt(run_sim(sim, arguments), head, tail_from))


def saves_of(sim, arguments):
    """The saves of one whole drill, from its summary.json."""
    with tempfile.TemporaryDirectory(prefix="vandrel-doc-figures-") as folder:
        done = subprocess.run([sim, "--quiet", "--out", folder, *arguments], capture_output=True, text=True)
        summary_path = os.path.join(folder, "summary.json")
        summary = None
        if os.path.exists(summary_path):
            with open(summary_path, encoding="utf-8") as file:
                summary = json.load(file)
    if done.returncode != 0 or summary is None or summary.get("end") != "completed":
        raise RunError(f"vandrel-sim {' '.join(arguments)} did not complete its drill (exit {done.returncode}): "
                       f"{done.stderr.strip()}")
    return summary["totals"]["saves"]


def saves_table(sim, skills, seeds, default_skill):
    """A Markdown table of saves out of 50, a row per keeper skill, a column per seed (None: no --seed)."""
    def arguments(skill, seed):
        return ["--keeper-skill", skill] + ([] if seed is None else ["--seed", str(seed)])

    settings = [(skill, seed) for skill in skills for seed in seeds]
    with concurrent.futures.ThreadPoolExecutor(max_workers=PROCESSES) as pool:
        saves = dict(zip(settings, pool.map(lambda s: saves_of(sim, arguments(*s)), settings)))

    def column(seed):
        return "no seed" if seed is None else f"seed {seed}"

    lines = ["| keeper skill | " + " | ".join(column(seed) for seed in seeds) + " |",
             "|---:|" + "---:|" * len(seeds)]
    for skill in skills:
        label = f"{skill} (default)" if skill == default_skill else skill
        lines.append(f"| {label} | " + " | ".join(str(saves[(skill, seed)]) for seed in seeds) + " |")
    return "\n".join(lines) + "\n"


def difficulty_sweep_table(sim, sweep_script):
    """What scripts/difficulty-sweep prints, run with this simulator."""
    done = subprocess.run([sys.executable, sweep_script, "--sim", sim], capture_output=True, text=True)
    if done.returncode != 0:
        raise RunError(f"{sweep_script} exited {done.returncode}: {done.stderr.strip()}")
    return done.stdout
