"""The drill's numbers that the scripts need, read from the drill's own
source, so that no script keeps a copy to drift from it: the shots in a drill
(kShotsPerRun, drill/engine.h), which the simulator's progress lines, the
sweep's test of a whole run and the chart's labels all count to.

The source rather than the built simulator: the chart's and the sweep's own
tests run without one, and summary.json, which is pinned, carries no such
field."""
import pathlib
import re

REPO = pathlib.Path(__file__).resolve().parents[1]
ENGINE_HEADER = REPO / "drill" / "engine.h"
SHOTS_LINE = re.compile(r"^inline constexpr int kShotsPerRun = (\d+);$", re.M)


def shots_per_drill(header=ENGINE_HEADER):
    """The shots in a drill; RuntimeError when the header no longer says it in the form read here."""
    match = SHOTS_LINE.search(pathlib.Path(header).read_text(encoding="utf-8"))
    if match is None:
        raise RuntimeError(f"{header}: no line 'inline constexpr int kShotsPerRun = N;' to read the shots in a drill from")
    return int(match.group(1))
