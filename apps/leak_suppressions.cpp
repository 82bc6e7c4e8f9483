// What a sanitized build's leak checker is told to let be in the programs: memory that libraries the
// modules bring keep until the process ends, by their design, not ours.
//
// Mesa's software renderer (the pictures' module) keeps every framebuffer it was ever bound to in a
// list of its own, destroyed context or not. SDL (the play window's module) opens a D-Bus connection
// whose library keeps a buffer of it. The checker looks for this function in the program itself, so it
// is compiled into each program, never into a library it might not pull in.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\nleak:libdbus-1.so\n"; }
