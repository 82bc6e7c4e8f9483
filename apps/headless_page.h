#pragma once

// The settings page's screen for a run played again from its trace: the
// host's own screen in the play window's layout, run frame by frame with the
// recorded pointer and never drawn.

#include "sim/page_screen.h"

sim::PageScreenMaker headlessPageScreens();
