// What the per-module start-up's pieces tell each other.
#pragma once

namespace vandrel_crt {

// Runs the module's C and C++ initialisers (the .CRT$XI and .CRT$XC tables);
// false when a C initialiser failed.
bool runInitializers();
// Runs the module's atexit functions, newest first.
void runAtexit();
// The per-module atexit table, empty and ready.
void initAtexit();
// Sets __isa_available from the processor's features.
void detectIsa();

}  // namespace vandrel_crt
