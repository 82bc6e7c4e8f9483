#pragma once

// A program started with its standard input, output or error closed would
// be handed that descriptor (0, 1 or 2) by the next file it opens, and then
// print its console lines into, say, the trace. Called first thing in main,
// this opens /dev/null on each of the three that is closed, so no output
// file can land there.
void openClosedStandardStreams();
