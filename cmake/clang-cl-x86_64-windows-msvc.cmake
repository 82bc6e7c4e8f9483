# Cross-compiles for Windows x86-64 with the MSVC ABI: Debian's Clang 16 in
# Visual C++ mode (through windows/msvc-runtime/bin/clang-cl) and lld-link,
# Microsoft's open-source standard library, Wine's CRT and Windows headers,
# and import libraries of Wine's runtime DLLs. windows/msvc-runtime/ holds the
# plumbing and its README says what each piece stands in for; the project's
# CMakeLists.txt includes it when VANDREL_MSVC_CROSS is set.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(VANDREL_MSVC_CROSS ON)

set(VANDREL_LLVM_BIN /usr/lib/llvm-16/bin CACHE PATH "Where Debian's LLVM 16 tools are (lld-link, llvm-lib, llvm-rc, llvm-dlltool)")
get_filename_component(_vandrel_source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CMAKE_C_COMPILER ${_vandrel_source}/windows/msvc-runtime/bin/clang-cl)
set(CMAKE_CXX_COMPILER ${_vandrel_source}/windows/msvc-runtime/bin/clang-cl)
set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_LINKER ${VANDREL_LLVM_BIN}/lld-link)
set(CMAKE_AR ${VANDREL_LLVM_BIN}/llvm-lib)
set(CMAKE_RC_COMPILER ${VANDREL_LLVM_BIN}/llvm-rc)
set(CMAKE_MT ${VANDREL_LLVM_BIN}/llvm-mt)

# Nothing links before the runtime is built (it is built by this project), so
# CMake's own probes compile without linking.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Visual Studio 2022 17.8, the release this standard library is made for.
# The vectorised algorithms need AVX2 for a whole file under Clang; without
# them the layouts are the same. -ffp-contract=off: the drill's arithmetic is
# exact to the bit, no fused multiply-add. /Zl: the runtime is named on the
# link line (windows/msvc-runtime), not by the objects. The hardening options
# are every MSVC-ABI build's (cmake/msvc_hardening.cmake).
set(_vandrel_cl_flags "-fms-compatibility-version=19.38 /D_USE_STD_VECTOR_ALGORITHMS=0 /clang:-ffp-contract=off /Zl")
set(CMAKE_C_FLAGS_INIT "${_vandrel_cl_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_vandrel_cl_flags}")

# /NODEFAULTLIB: only the libraries that windows/msvc-runtime names.
set(_vandrel_link "/NODEFAULTLIB /INCREMENTAL:NO /MANIFEST:NO")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_vandrel_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_vandrel_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_vandrel_link}")
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "Linked into every C module (the runtime comes from windows/msvc-runtime)")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "Linked into every C++ module (the runtime comes from windows/msvc-runtime)")

# Headers and libraries are the project's own choice (windows/msvc-runtime);
# nothing is searched for in the host's /usr.
set(CMAKE_FIND_ROOT_PATH ${CMAKE_BINARY_DIR}/no-sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
