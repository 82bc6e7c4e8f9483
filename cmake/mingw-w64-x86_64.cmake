# Cross-compiles for Windows x86-64 with Debian's mingw-w64 GCC (posix threads:
# g++-mingw-w64-x86-64-posix), so that std::thread and friends are complete.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANDREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANDREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANDREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VANDREL_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${VANDREL_MINGW_TRIPLE}-objdump)

# Headers and libraries come from the mingw-w64 tree only: glibc's headers in
# /usr/include would shadow mingw's. Programs (the compilers, objdump) run here.
set(CMAKE_FIND_ROOT_PATH /usr/${VANDREL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ and GCC runtimes go into each binary, so a DLL needs nothing beyond
# Windows' own DLLs; -static also keeps the posix thread runtime
# (libwinpthread-1.dll) out. ASLR with high-entropy addresses and NX are
# asked for explicitly rather than left to the linker's defaults.
set(_vandrel_mingw_link "-static -static-libgcc -static-libstdc++ -Wl,--dynamicbase,--high-entropy-va,--nxcompat")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_vandrel_mingw_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_vandrel_mingw_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_vandrel_mingw_link}")
# Release binaries ship without a symbol table.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
# -O2, as the native builds use: at -O3 this GCC (12) misreports -Wrestrict
# inside libstdc++'s string concatenation.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags for Release builds")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags for Release builds")
