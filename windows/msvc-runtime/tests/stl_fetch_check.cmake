# Runs the choice of microsoft/STL folder (msvc-stl-source.cmake) on made-up
# folders and local file:// archives, never the network, and lets CTest match
# the message (PASS_REGULAR_EXPRESSION):
#   cmake -DCASE=... -DWORK=<scratch dir> -DSTL=<a checkout of the pinned
#         commit> -DCLANG_CL=... -DRUNTIME_INCLUDE=... -DWINE_INCLUDE=...
#         -DWINE_PE_DIR=... -DLLVM_BIN=... -P stl_fetch_check.cmake
#   CASE=given        a folder given: used, nothing downloaded
#   CASE=beside       none given, one beside the source: used, nothing downloaded
#   CASE=off          none given or beside, downloads off: refused, naming both ways
#   CASE=right        downloaded from an archive of STL with its right hash: the
#                     build's inputs check passes and the headers compile; a
#                     second configure reuses the unpacked tree
#   CASE=wrong        an archive whose hash is not the one expected: refused
#   CASE=placeholder  the pinned hash not filled in yet: refused before any download
#   CASE=unreachable  nothing at the URL: a clear failure
cmake_minimum_required(VERSION 3.25)

set(work ${WORK}/${CASE})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
set(beside ${work}/shared/msvc-stl)
set(download_dir ${work}/build/_deps/msvc-stl)
set(given "")
set(VANDREL_FETCH_MSVC_STL ON)
set(VANDREL_MSVC_STL_URL file://${work}/nothing-here.tar.gz)
set(VANDREL_MSVC_STL_SHA256 0000000000000000000000000000000000000000000000000000000000000000)

# A made-up source archive: one top folder, as the archive service makes them.
function(make_archive archive content_dir)
  get_filename_component(parent ${content_dir} DIRECTORY)
  get_filename_component(top ${content_dir} NAME)
  execute_process(COMMAND tar -czhf ${archive} -C ${parent} --transform "s,^${top},STL-top," ${top}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not write ${archive}")
  endif()
endfunction()

if(CASE STREQUAL "given")
  set(given ${work}/elsewhere/msvc-stl)
  file(MAKE_DIRECTORY ${given})
elseif(CASE STREQUAL "beside")
  file(MAKE_DIRECTORY ${beside})
elseif(CASE STREQUAL "off")
  set(VANDREL_FETCH_MSVC_STL OFF)
elseif(CASE STREQUAL "right")
  if(NOT IS_DIRECTORY "${STL}")
    message(STATUS "SKIPPED: no microsoft/STL checkout at '${STL}' to make the archive from")
    return()
  endif()
  set(VANDREL_MSVC_STL_URL file://${work}/stl.tar.gz)
  make_archive(${work}/stl.tar.gz ${STL})
  file(SHA256 ${work}/stl.tar.gz VANDREL_MSVC_STL_SHA256)
elseif(CASE STREQUAL "wrong")
  file(WRITE ${work}/made-up/stl/inc/yvals_core.h "// made up\n")
  set(VANDREL_MSVC_STL_URL file://${work}/made-up.tar.gz)
  make_archive(${work}/made-up.tar.gz ${work}/made-up)
elseif(CASE STREQUAL "placeholder")
  unset(VANDREL_MSVC_STL_SHA256)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../msvc-stl-source.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../check-inputs.cmake)
vandrel_msvc_stl_locate("${given}" ${beside} ${download_dir})
file(RELATIVE_PATH chosen ${work} ${VANDREL_MSVC_STL_DIR})
if(NOT CASE STREQUAL "right" AND EXISTS ${download_dir})
  message(FATAL_ERROR "chose ${chosen}, but downloaded into ${download_dir}")
endif()

if(NOT CASE MATCHES "^(right|off)$")
  message(STATUS "chose ${chosen}")
  return()
endif()

set(VANDREL_WINE_INCLUDE ${WINE_INCLUDE})
set(VANDREL_WINE_PE_DIR ${WINE_PE_DIR})
set(VANDREL_LLVM_BIN ${LLVM_BIN})
vandrel_msvc_check_inputs()

# The headers as the build reads them: what crosses the plugin boundary, of
# the pinned release.
file(WRITE ${work}/uses_stl.cpp [[
#include <functional>
#include <memory>
#include <string>
#include <vector>
static_assert(_MSVC_STL_UPDATE == 202312L);
static_assert(sizeof(std::string) == 32 && sizeof(std::function<void()>) == 64);
]])
execute_process(
  COMMAND ${CLANG_CL} --target=x86_64-pc-windows-msvc -fms-compatibility-version=19.38 /std:c++20 /EHsc /MD /Zs
          /D_USE_STD_VECTOR_ALGORITHMS=0 /DWIN32_LEAN_AND_MEAN /DNOMINMAX
          -imsvc ${RUNTIME_INCLUDE} -imsvc ${VANDREL_MSVC_STL_DIR}/stl/inc
          -imsvc ${WINE_INCLUDE}/msvcrt -imsvc ${WINE_INCLUDE}/windows -- ${work}/uses_stl.cpp
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the downloaded headers do not compile:\n${errors}")
endif()

# A second configure finds the unpacked tree and downloads nothing.
file(REMOVE ${work}/stl.tar.gz)
set(first ${VANDREL_MSVC_STL_DIR})
vandrel_msvc_stl_locate("" ${beside} ${download_dir})
if(NOT VANDREL_MSVC_STL_DIR STREQUAL first)
  message(FATAL_ERROR "the second configure chose ${VANDREL_MSVC_STL_DIR}, not ${first}")
endif()
message(STATUS "downloaded ${chosen}: STL headers found and compiled; reused on the second configure")
