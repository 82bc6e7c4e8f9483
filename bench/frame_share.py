#!/usr/bin/env python3
"""Each frame/ figure of a Google Benchmark JSON file as a ratio to host/frame
and as a share of one frame at 360 frames per second (2.78 ms)."""
import json
import sys

FRAME_NS = 1e9 / 360

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def main(path):
    with open(path) as f:
        runs = [b for b in json.load(f)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    times = {b["name"]: b["real_time"] * UNIT_NS[b.get("time_unit", "ns")] for b in runs}
    base = times.get("host/frame")
    print(f"\n{'benchmark':34} {'ns':>9} {'x host/frame':>13} {'% of 2.78 ms':>13}")
    for name, ns in times.items():
        if not (name.startswith("frame/") or name.startswith("journal_on/") or name == "host/frame"):
            continue
        ratio = f"{ns / base:13.2f}" if base else f"{'-':>13}"
        print(f"{name:34} {ns:9.1f} {ratio} {100 * ns / FRAME_NS:12.5f}%")
    for b in runs:
        if "x_realtime" in b:
            print(f"{b['name']}: simulated {b['x_realtime']:.0f} times faster than real time")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "out/bench.json")
