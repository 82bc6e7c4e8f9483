"""The parts of scripts/difficulty-sweep: running the simulator, the chart's figures, the chart's drawing."""
