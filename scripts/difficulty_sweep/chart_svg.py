"""Draws the difficulty chart with matplotlib, as an SVG whose bytes depend only on its data."""
import os
import tempfile

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)

from .chart_data import SPEED_CAP  # noqa: E402
from .runs import SHOTS_PER_DRILL  # noqa: E402


def draw(rates, speeds, note, path):
    """Writes the chart to `path`, whole or not at all."""
    # Fixed element ids and no date: the same figures give the same bytes.
    matplotlib.rcParams["svg.hashsalt"] = "vandrel-difficulty"
    matplotlib.rcParams["font.size"] = 9

    figure, (rate_axes, speed_axes) = plt.subplots(2, 1, sharex=True, figsize=(8.0, 7.6),
                                                    gridspec_kw={"height_ratios": [3, 2]})
    try:
        draw_save_rates(rate_axes, rates)
        draw_speeds(speed_axes, speeds)
        figure.text(0.01, 0.008, note, fontsize=6.5, va="bottom", ha="left", color="dimgrey", linespacing=1.5)
        figure.tight_layout(rect=(0, 0.065, 1, 1))
        write_whole(figure, path)
    finally:
        plt.close(figure)


def draw_save_rates(axes, rates):
    colours = plt.get_cmap("viridis")
    skills = sorted(rates)
    for index, skill in enumerate(skills):
        colour = colours(0.1 + 0.75 * index / max(1, len(skills) - 1))
        points = rates[skill]
        x = [p.difficulty for p in points]
        axes.fill_between(x, [p.lowest for p in points], [p.highest for p in points], color=colour, alpha=0.18,
                          linewidth=0)
        axes.plot(x, [p.median for p in points], marker="o", markersize=3.5, color=colour,
                  label=f"keeper skill {skill}")
    axes.set_ylim(0, 100)
    axes.set_ylabel(f"saves (% of the {SHOTS_PER_DRILL} shots)")
    axes.set_title("What the difficulty slider means: the keeper bot's saves, and the shots' speed")
    axes.legend(loc="lower left")
    axes.grid(alpha=0.3)


def draw_speeds(axes, speeds):
    x = [p.difficulty for p in speeds]
    axes.plot(x, [p.mean for p in speeds], marker="o", markersize=3.5, color="black",
              label="mean shot speed (left)")
    axes.axhline(SPEED_CAP, color="black", linewidth=0.6, linestyle=":")
    axes.annotate(f"the cap, {SPEED_CAP}", (x[0], SPEED_CAP), xytext=(2, 2), textcoords="offset points",
                  fontsize=7.5)
    axes.set_ylim(0, SPEED_CAP * 1.1)
    axes.set_ylabel("mean shot speed (uu/s)")
    axes.set_xlabel("vandrel_difficulty (the settings slider, 0 to 999)")
    axes.set_xlim(min(x) - 15, max(x) + 15)
    axes.grid(alpha=0.3)

    shares = axes.twinx()
    shares.plot(x, [p.at_cap for p in speeds], linestyle="--", color="tab:red", label="shots fired at the cap (right)")
    shares.plot(x, [p.slowest_arc for p in speeds], linestyle="--", color="tab:blue",
                label="shots flown at the slowest arc: the drill asked for less (right)")
    shares.set_ylim(0, 110)
    shares.set_ylabel("share of the shots (%)")

    lines = axes.get_legend_handles_labels()
    more = shares.get_legend_handles_labels()
    # On the twin axes, which are drawn last, so no line crosses the legend.
    shares.legend(lines[0] + more[0], lines[1] + more[1], loc="upper left", bbox_to_anchor=(0.0, 0.88),
                  fontsize=7.5)


def write_whole(figure, path):
    """Renames the SVG into place only once it is written, so a failure never spoils an older chart."""
    handle, temporary = tempfile.mkstemp(prefix=f".{os.path.basename(path)}.tmp-",
                                         dir=os.path.dirname(os.path.abspath(path)))
    try:
        with os.fdopen(handle, "wb") as file:
            figure.savefig(file, format="svg", metadata={"Date": None})
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise
