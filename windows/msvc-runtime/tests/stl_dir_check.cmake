# Runs the configure step's check of VANDREL_MSVC_STL_DIR on a made-up folder
# and lets CTest match the message (PASS_REGULAR_EXPRESSION):
#   cmake -DCASE=... -DWORK=<scratch dir> -P stl_dir_check.cmake
#   CASE=absent      no such folder
#   CASE=empty       a folder with no stl/ in it
#   CASE=headers     the headers only (a checkout without stl/src)
#   CASE=version     every file, but another toolset update
#   CASE=complete    every file of the right version: passes
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../check-inputs.cmake)

set(dir ${WORK}/${CASE})
file(REMOVE_RECURSE ${dir})
if(NOT CASE STREQUAL "absent")
  file(MAKE_DIRECTORY ${dir})
endif()
set(update "${VANDREL_MSVC_STL_UPDATE}L")
if(CASE STREQUAL "version")
  set(update "202311L")
endif()
if(CASE MATCHES "^(headers|version|complete)$")
  foreach(file IN LISTS VANDREL_MSVC_STL_FILES)
    if(CASE STREQUAL "headers" AND file MATCHES "^stl/src/")
      continue()
    endif()
    file(WRITE ${dir}/${file} "// made up\n")
  endforeach()
  file(WRITE ${dir}/stl/inc/yvals_core.h "#define _MSVC_STL_VERSION 143\n#define _MSVC_STL_UPDATE  ${update}\n")
endif()

set(VANDREL_MSVC_STL_DIR ${dir})
# The rest of the inputs are this machine's, as the build sees them.
set(VANDREL_WINE_INCLUDE ${WINE_INCLUDE})
set(VANDREL_WINE_PE_DIR ${WINE_PE_DIR})
set(VANDREL_LLVM_BIN ${LLVM_BIN})
vandrel_msvc_check_inputs()
message(STATUS "inputs complete")
