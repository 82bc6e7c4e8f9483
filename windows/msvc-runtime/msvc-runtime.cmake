# The runtime of the MSVC-ABI cross build (toolchain file
# cmake/clang-cl-x86_64-windows-msvc.cmake), included by the project's
# CMakeLists.txt before any target: the header search order, the per-module
# start-up, the standard library's static part, and import libraries of
# Wine's runtime DLLs, all linked into every module that follows.
# README.md beside this file says what each piece stands in for.
include_guard(GLOBAL)

set(VANDREL_MSVC_STL_DIR "" CACHE PATH
    "A checkout of microsoft/STL at commit cf1313c39169dc376761eddee23c5e408e01aaa9 (its stl/inc and stl/src are used); empty: ../shared/msvc-stl beside the source, or that commit fetched with git where VANDREL_FETCH_MSVC_STL is ON")
set(VANDREL_WINE_INCLUDE /usr/include/wine/wine CACHE PATH "Wine's headers (Debian's libwine-dev): msvcrt/ and windows/")
set(VANDREL_WINE_PE_DIR /usr/lib/x86_64-linux-gnu/wine/x86_64-windows CACHE PATH
    "Wine's x86-64 PE DLLs (Debian's wine64): the runtime the import libraries are made from")

# From here on VANDREL_MSVC_STL_DIR is the folder in use (msvc-stl-source.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/msvc-stl-source.cmake)
vandrel_msvc_stl_locate("${VANDREL_MSVC_STL_DIR}" ${CMAKE_SOURCE_DIR}/../shared/msvc-stl ${CMAKE_BINARY_DIR}/_deps/msvc-stl)
include(${CMAKE_CURRENT_LIST_DIR}/check-inputs.cmake)
vandrel_msvc_check_inputs()
vandrel_map_path_prefix(${VANDREL_MSVC_STL_DIR} msvc-stl)

set(_runtime ${CMAKE_CURRENT_LIST_DIR})

# Search order: the stand-ins and gap fillers first (they #include_next what
# they complete), then the standard library, Wine's CRT and Windows headers.
# -imsvc makes them system headers, as the real ones are.
foreach(_dir IN ITEMS ${_runtime}/include ${VANDREL_MSVC_STL_DIR}/stl/inc
                      ${VANDREL_WINE_INCLUDE}/msvcrt ${VANDREL_WINE_INCLUDE}/windows)
  add_compile_options("SHELL:-imsvc ${_dir}")
endforeach()
# Resource scripts are preprocessed by clang-cl and compiled by llvm-rc; both
# take /I (the version resource needs <winver.h>).
string(APPEND CMAKE_RC_FLAGS " /I ${VANDREL_WINE_INCLUDE}/windows /I ${VANDREL_WINE_INCLUDE}/msvcrt")
# Sources written for Windows expect these from the SDK's defaults.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

# The per-module start-up: what Visual Studio's static msvcrt.lib and
# vcruntime.lib put into every DLL and EXE. No /GS or CFG checks of its own:
# it sets the cookie up and is what the checks call.
add_library(vandrel_msvc_startup STATIC
  ${_runtime}/src/aligned_new_delete.cpp
  ${_runtime}/src/atexit.cpp
  ${_runtime}/src/chkstk.cpp
  ${_runtime}/src/cpu_and_float.cpp
  ${_runtime}/src/dll_entry.cpp
  ${_runtime}/src/exe_entry.cpp
  ${_runtime}/src/initializers.cpp
  ${_runtime}/src/load_config.cpp
  ${_runtime}/src/new_delete.cpp
  ${_runtime}/src/nothrow.cpp
  ${_runtime}/src/security_cookie.cpp
  ${_runtime}/src/stl_stubbed_by_wine.cpp
  ${_runtime}/src/thread_safe_statics.cpp
  ${_runtime}/src/tls.cpp
  ${_runtime}/src/type_info.cpp
)
target_compile_options(vandrel_msvc_startup PRIVATE /GS- /guard:cf-)
target_link_libraries(vandrel_msvc_startup PRIVATE vandrel_warnings)
# type_info's own vtable is defined here; its type descriptor would need that
# very vtable under the same name, so this file has no RTTI.
set_source_files_properties(${_runtime}/src/type_info.cpp PROPERTIES COMPILE_OPTIONS /GR-)

# The standard library's static part: what msvcprt.lib adds to its import
# library. Left out: filesystem.cpp (needs SDK types Wine 8 lacks),
# stacktrace.cpp (needs the debugger's interfaces), vector_algorithms.cpp
# (switched off above) and nothrow.cpp (std::nothrow is the start-up's).
# Added: charconv.cpp, the table behind std::from_chars for floating point,
# which msvcp140.dll exports on Windows but Wine 8's does not.
set(_stl_src ${VANDREL_MSVC_STL_DIR}/stl/src)
add_library(vandrel_msvc_stl_static STATIC
  ${_stl_src}/asan_noop.cpp
  ${_stl_src}/charconv.cpp
  ${_stl_src}/format.cpp
  ${_stl_src}/locale0_implib.cpp
  ${_stl_src}/print.cpp
  ${_stl_src}/sharedmutex.cpp
  ${_stl_src}/syserror_import_lib.cpp
  ${_stl_src}/xcharconv_ryu_tables.cpp
  ${_stl_src}/xcharconv_tables_double.cpp
  ${_stl_src}/xcharconv_tables_float.cpp
  ${_stl_src}/xonce2.cpp
)
target_compile_options(vandrel_msvc_stl_static PRIVATE -w)

# Import libraries, made at build time from the export tables of Wine's DLLs
# (tools/pe_exports_def.py writes the .def, leaving out what Wine only stubs).
# ucrtbase.dll and kernel32.dll leave out the names that Windows has in
# vcruntime140.dll or msvcp140.dll, so each function is imported from the DLL
# that has it on Windows too.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_import_dir ${CMAKE_BINARY_DIR}/msvc-import-libs)
set(_import_libs)
function(_vandrel_import_lib dll)
  set(def ${_import_dir}/${dll}.def)
  set(lib ${_import_dir}/${dll}.lib)
  set(owner_args)
  set(owner_files)
  foreach(owner IN LISTS ARGN)
    list(APPEND owner_args --owned-by ${VANDREL_WINE_PE_DIR}/${owner}.dll)
    list(APPEND owner_files ${VANDREL_WINE_PE_DIR}/${owner}.dll)
  endforeach()
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_import_dir}
    COMMAND Python3::Interpreter ${_runtime}/tools/pe_exports_def.py ${VANDREL_WINE_PE_DIR}/${dll}.dll ${def} ${owner_args}
    COMMAND ${VANDREL_LLVM_BIN}/llvm-dlltool -m i386:x86-64 -d ${def} -l ${lib}
    DEPENDS ${VANDREL_WINE_PE_DIR}/${dll}.dll ${owner_files} ${_runtime}/tools/pe_exports_def.py
    COMMENT "Import library ${dll}.lib from Wine's ${dll}.dll"
    VERBATIM)
  set(_import_libs ${_import_libs} ${lib} PARENT_SCOPE)
endfunction()
_vandrel_import_lib(vcruntime140)
_vandrel_import_lib(msvcp140)
_vandrel_import_lib(ucrtbase vcruntime140 msvcp140)
_vandrel_import_lib(kernel32 vcruntime140)
# Linked by name ("version") where a module reads version resources.
_vandrel_import_lib(version)
add_custom_target(vandrel_msvc_import_libs DEPENDS ${_import_libs})

# Everything a module links, in this order: the module's own runtime first,
# so that its definitions (operator new, atexit, ...) win over any export of
# the same name.
add_library(vandrel_msvc_runtime INTERFACE)
list(REMOVE_ITEM _import_libs ${_import_dir}/version.lib)
target_link_libraries(vandrel_msvc_runtime INTERFACE vandrel_msvc_startup vandrel_msvc_stl_static ${_import_libs})
target_link_options(vandrel_msvc_runtime INTERFACE /LIBPATH:${_import_dir})
add_dependencies(vandrel_msvc_runtime vandrel_msvc_import_libs)
add_dependencies(vandrel_msvc_startup vandrel_msvc_import_libs)
link_libraries(vandrel_msvc_runtime)

# Tests of the plumbing itself. The configure step's check of the standard
# library folder, on made-up folders: each wrong one is refused with a
# message naming what is missing. The stub detection of the import
# libraries, against the __wine_stub_ symbols of the DLLs that have stubs.
function(vandrel_msvc_add_runtime_tests)
  foreach(dll IN ITEMS vcruntime140 msvcp140 ucrtbase kernel32)
    add_test(NAME msvc_import_lib_stubs_${dll}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tools/check_stub_detection.py
              ${VANDREL_WINE_PE_DIR}/${dll}.dll ${VANDREL_LLVM_BIN}/llvm-nm)
  endforeach()

  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/stl_dir_check.cmake)
  foreach(case IN ITEMS
      "absent|is not a directory"
      "empty|missing: stl/inc/yvals_core.h, stl/inc/xstring"
      "headers|missing: stl/src/asan_noop.cpp"
      "version|is a different microsoft/STL version"
      "complete|inputs complete")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 expected)
    add_test(NAME msvc_stl_dir_${name}
      COMMAND ${CMAKE_COMMAND} -DCASE=${name} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/stl-dir-check
              -DWINE_INCLUDE=${VANDREL_WINE_INCLUDE} -DWINE_PE_DIR=${VANDREL_WINE_PE_DIR} -DLLVM_BIN=${VANDREL_LLVM_BIN}
              -P ${script})
    # CMake wraps a long message at any space.
    string(REPLACE " " "[ \n]+" expected "${expected}")
    string(REPLACE "." "\\." expected "${expected}")
    set_tests_properties(msvc_stl_dir_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
  endforeach()

  # The fetch of microsoft/STL, from git repositories made at test time only:
  # the one of STL's files from this tree's microsoft/STL, a made-up one for
  # the refusals.
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/stl_fetch_check.cmake)
  foreach(case IN ITEMS
      "given|chose elsewhere/msvc-stl"
      "beside|chose shared/msvc-stl"
      "off|shared/msvc-stl\\) is not a directory;.*VANDREL_FETCH_MSVC_STL on"
      "right|at its commit: STL headers found and compiled; reused on the second configure"
      "moved|fetched build/_deps/msvc-stl/STL again: HEAD back at the commit asked for"
      "missing|fetch refused: file://.*/made-up.git has no commit cf1313c39169dc376761eddee23c5e408e01aaa9 .*nothing of it was used"
      "short|fetch refused: '[0-9a-f]+' is not a full 40-hex commit id"
      "unreachable|fetch failed: no git repository could be read at file://.*/nothing-here.git")
    # Split by hand: the messages hold semicolons.
    string(REGEX MATCH "^([^|]*)[|](.*)$" case "${case}")
    set(name ${CMAKE_MATCH_1})
    set(expected "${CMAKE_MATCH_2}")
    add_test(NAME msvc_stl_fetch_${name}
      COMMAND ${CMAKE_COMMAND} -DCASE=${name} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/stl-fetch-check
              -DSTL=${VANDREL_MSVC_STL_DIR} -DCLANG_CL=${CMAKE_CXX_COMPILER} -DRUNTIME_INCLUDE=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/include
              -DWINE_INCLUDE=${VANDREL_WINE_INCLUDE} -DWINE_PE_DIR=${VANDREL_WINE_PE_DIR} -DLLVM_BIN=${VANDREL_LLVM_BIN}
              -P ${script})
    string(REPLACE " " "[ \n]+" expected "${expected}")
    set_tests_properties(msvc_stl_fetch_${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${expected}" SKIP_REGULAR_EXPRESSION "SKIPPED: ")
  endforeach()
endfunction()
