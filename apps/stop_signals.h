#pragma once

// How a vandrel-sim run is asked to stop: SIGINT, SIGTERM, SIGHUP, or a
// standard output that can take no more (SIGPIPE, or only the write's EPIPE
// where there is no such signal). Each sets a flag the run reads between
// frames, so it stops at the next frame and still writes its outputs; the
// first signal is the one remembered. The trace sets the same flag when it
// can take no more lines.

#include <atomic>
#include <string>

void installStopSignals();

// Set by a stop signal or by an output that can take no more.
std::atomic<bool>& stopRequested();
// The first stop signal received; 0: none.
int stopSignal();
// The standard output closed under a write: a stop as by SIGPIPE.
void stopForClosedOutput();
// "SIGINT", "SIGPIPE", ...: as messages and the summary name it.
std::string signalName(int signal);
