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
    drills = summary.get("drills", []) if summary else []
    if done.returncode != 0 or len(drills) != 1 or drills[0]["end"] != "completed":
        raise RunError(f"vandrel-sim {' '.join(arguments)} did not complete its drill (exit {done.returncode}): "
                       f"{done.stderr.strip()}")
    return drills[0]["totals"]["saves"]


def saves_table(sim, skills, seeds, default_skill):
    """A Markdown table of saves out of the drill's shots, a row per keeper skill, a column per seed (None: no --seed)."""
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


def listed_variables(listing):
    """The rows of `vandrel-sim --list-variables`: (name, default, description) each. Its columns are cut
    where the header's start, so a description may hold anything."""
    lines = listing.splitlines()
    if not lines or not lines[0].startswith("NAME"):
        raise RunError(f"the listing does not start with its header: {listing[:80]!r}")
    header = lines[0]
    starts = [header.find("DEFAULT"), header.find("DESCRIPTION")]
    if not 0 < starts[0] < starts[1]:
        raise RunError(f"the listing's header has no DEFAULT and DESCRIPTION columns: {header!r}")
    rows = []
    for line in lines[1:]:
        if len(line) < starts[1] or line[starts[0] - 1] != " " or line[starts[1] - 1] != " ":
            raise RunError(f"a listing line is not in the header's columns: {line!r}")
        rows.append((line[:starts[0]].rstrip(), line[starts[0]:starts[1]].rstrip(), line[starts[1]:]))
    if not rows:
        raise RunError("the plugin registered no console variable")
    return rows


def padded_table(header, rows):
    """A Markdown table padded to its widest cells, so it reads as well in a plain-text file."""
    cells = [header] + rows
    widths = [max(len(row[column]) for row in cells) for column in range(len(header))]
    line = lambda row: "| " + " | ".join(cell.ljust(width) for cell, width in zip(row, widths)) + " |\n"
    return line(header) + "|" + "|".join("-" * (width + 2) for width in widths) + "|\n" + "".join(map(line, rows))


def variables_table(sim):
    """The console variables as the plugin registers them, from `vandrel-sim --list-variables`."""
    rows = listed_variables(run_sim(sim, ["--list-variables"]))
    code = lambda text: "`" + text + "`"
    return padded_table(["Console variable", "Default", "What the console says of it"],
                        [[code(name), code(default), description.replace("|", "\\|")]
                         for name, default, description in rows])


def keys_table(sim):
    """The play window's keys, as `vandrel-sim --list-keys` prints them from the table the window binds."""
    listing = run_sim(sim, ["--list-keys"])
    if not listing.startswith("| Key |"):
        raise RunError(f"the keys listing does not start with its table: {listing[:80]!r}")
    return listing


def options_table(sim):
    """vandrel-sim's options, as `vandrel-sim --list-options` prints them from the parser --help is made from."""
    listing = run_sim(sim, ["--list-options"])
    if not listing.startswith("| Option |"):
        raise RunError(f"the options listing does not start with its table: {listing[:80]!r}")
    return listing


def exit_codes_tables(sim):
    """The exit codes of vandrel-sim, --compare and vandrel-pictures, from the one table --help prints."""
    listing = run_sim(sim, ["--list-exit-codes"])
    if "| Code | When |" not in listing:
        raise RunError(f"the exit codes listing has no table: {listing[:80]!r}")
    return listing


def default_drill_outputs(sim, hz, trace):
    """The replay page's bytes of a default drill at `hz` frames a second, and with `trace` its trace's bytes
    and lines: the unseeded drill `make run` plays, whose bytes are the same on every run."""
    with tempfile.TemporaryDirectory(prefix="vandrel-doc-figures-") as folder:
        trace_path, page = os.path.join(folder, "trace.jsonl"), os.path.join(folder, "replay.html")
        arguments = ["--quiet", "--frame-hz", str(hz), "--replay", page] + (["--trace", trace_path] if trace else [])
        done = subprocess.run([sim, *arguments], capture_output=True, text=True)
        if done.returncode != 0:
            raise RunError(f"vandrel-sim {' '.join(arguments)} exited {done.returncode}: {done.stderr.strip()}")
        sizes = {"page": os.path.getsize(page)}
        if trace:
            with open(trace_path, "rb") as file:
                sizes["lines"] = sum(chunk.count(b"\n") for chunk in iter(lambda: file.read(1 << 20), b""))
            sizes["trace"] = os.path.getsize(trace_path)
    return sizes


def megabytes(size, digits):
    return f"{size / 1e6:,.{digits}f} MB ({size:,} bytes)"


def output_sizes(sim):
    """A default drill's trace and page at 120 frames a second, and its page at 1000. The trace at 1000 (some
    485 MB, too much to write in every test run) is the slow block below (trace_size_at_1000_hz)."""
    at_120, at_1000 = default_drill_outputs(sim, 120, trace=True), default_drill_outputs(sim, 1000, trace=False)
    rows = [["120", megabytes(at_120["trace"], 1), f"{at_120['lines']:,}", megabytes(at_120["page"], 2)],
            ["1000", "below", "below", megabytes(at_1000["page"], 2)]]
    return padded_table(["Frames a second", "Trace", "Trace lines", "Replay page"], rows)


def trace_size_at_1000_hz(sim):
    sizes = default_drill_outputs(sim, 1000, trace=True)
    return f"At 1000 frames a second the trace is {megabytes(sizes['trace'], 1)} in {sizes['lines']:,} lines.\n"
