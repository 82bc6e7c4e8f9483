# Runs the choice of microsoft/STL folder (msvc-stl-source.cmake) on made-up
# folders and git repositories made here, never the network, and lets CTest
# match the message (PASS_REGULAR_EXPRESSION):
#   cmake -DCASE=... -DWORK=<scratch dir> -DSTL=<a checkout of the pinned
#         commit> -DCLANG_CL=... -DRUNTIME_INCLUDE=... -DWINE_INCLUDE=...
#         -DWINE_PE_DIR=... -DLLVM_BIN=... -P stl_fetch_check.cmake
#   CASE=given        a folder given: used, nothing fetched
#   CASE=beside       none given, one beside the source: used, nothing fetched
#   CASE=off          none given or beside, fetching off: refused, naming both ways
#   CASE=right        fetched at its commit from a repository of STL: the
#                     build's inputs check passes and the headers compile; a
#                     second configure reuses the checkout without the repository
#   CASE=moved        the checkout's HEAD no longer the commit asked for: fetched again
#   CASE=missing      a commit the repository does not have: refused
#   CASE=short        an id that is not a full one: refused before any fetch
#   CASE=unreachable  no repository at the URL: a clear failure
# The cases that need STL's files (right, moved) skip in one line without them.
cmake_minimum_required(VERSION 3.25)

set(work ${WORK}/${CASE})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
set(beside ${work}/shared/msvc-stl)
set(download_dir ${work}/build/_deps/msvc-stl)
set(given "")
set(VANDREL_FETCH_MSVC_STL ON)
set(VANDREL_MSVC_STL_URL file://${work}/nothing-here.git)

find_package(Git REQUIRED)
function(git)
  execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "git ${ARGN}: ${output}")
  endif()
  set(git_output "${output}" PARENT_SCOPE)
endfunction()

# A repository at `repo` whose one commit holds the files of `content_dir`,
# made by a fixed author at a fixed time: the same files give the same id on
# any machine. Sets `commit_var` to its id.
function(make_repository repo content_dir commit_var)
  set(ENV{GIT_AUTHOR_NAME} "Vandrel tests")
  set(ENV{GIT_AUTHOR_EMAIL} "tests@vandrel.invalid")
  set(ENV{GIT_AUTHOR_DATE} "2000-01-01T00:00:00+0000")
  set(ENV{GIT_COMMITTER_NAME} "Vandrel tests")
  set(ENV{GIT_COMMITTER_EMAIL} "tests@vandrel.invalid")
  set(ENV{GIT_COMMITTER_DATE} "2000-01-01T00:00:00+0000")
  git(-c init.defaultBranch=main init --quiet --bare ${repo})
  # The files are read where they are (they may be read-only); only the
  # repository is written.
  git(--git-dir=${repo} --work-tree=${content_dir} add --all)
  git(--git-dir=${repo} --work-tree=${content_dir} -c commit.gpgsign=false commit --quiet -m "the files under test")
  git(--git-dir=${repo} rev-parse HEAD)
  set(${commit_var} "${git_output}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "given")
  set(given ${work}/elsewhere/msvc-stl)
  file(MAKE_DIRECTORY ${given})
elseif(CASE STREQUAL "beside")
  file(MAKE_DIRECTORY ${beside})
elseif(CASE STREQUAL "off")
  set(VANDREL_FETCH_MSVC_STL OFF)
elseif(CASE MATCHES "^(right|moved)$")
  if(NOT IS_DIRECTORY "${STL}")
    message(STATUS "SKIPPED: no microsoft/STL at '${STL}' to make the repository from")
    return()
  endif()
  make_repository(${work}/stl.git ${STL} VANDREL_MSVC_STL_TEST_COMMIT)
  set(VANDREL_MSVC_STL_URL file://${work}/stl.git)
elseif(CASE MATCHES "^(missing|short)$")
  file(WRITE ${work}/made-up/stl/inc/yvals_core.h "// made up\n")
  make_repository(${work}/made-up.git ${work}/made-up made_up_commit)
  set(VANDREL_MSVC_STL_URL file://${work}/made-up.git)
  # The pinned commit itself, which this repository cannot have.
  set(VANDREL_MSVC_STL_TEST_COMMIT cf1313c39169dc376761eddee23c5e408e01aaa9)
  if(CASE STREQUAL "short")
    string(SUBSTRING "${made_up_commit}" 0 12 VANDREL_MSVC_STL_TEST_COMMIT)
  endif()
elseif(CASE STREQUAL "unreachable")
  set(VANDREL_MSVC_STL_TEST_COMMIT cf1313c39169dc376761eddee23c5e408e01aaa9)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../msvc-stl-source.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../check-inputs.cmake)
vandrel_msvc_stl_locate("${given}" ${beside} ${download_dir})
file(RELATIVE_PATH chosen ${work} ${VANDREL_MSVC_STL_DIR})
if(NOT CASE MATCHES "^(right|moved)$" AND EXISTS ${download_dir})
  message(FATAL_ERROR "chose ${chosen}, but fetched into ${download_dir}")
endif()

if(NOT CASE MATCHES "^(right|moved|off)$")
  message(STATUS "chose ${chosen}")
  return()
endif()

if(CASE STREQUAL "moved")
  # Another commit checked out in the fetched tree, as a hand in the build
  # tree might: the next configure must not build against it.
  git(-C ${VANDREL_MSVC_STL_DIR} -c user.name=hand -c user.email=hand@vandrel.invalid -c commit.gpgsign=false
      commit --quiet --allow-empty -m "moved")
  vandrel_msvc_stl_locate("" ${beside} ${download_dir})
  git(-C ${VANDREL_MSVC_STL_DIR} rev-parse HEAD)
  if(NOT git_output STREQUAL VANDREL_MSVC_STL_TEST_COMMIT)
    message(FATAL_ERROR "the configure after HEAD moved kept ${git_output}, not ${VANDREL_MSVC_STL_TEST_COMMIT}")
  endif()
  message(STATUS "fetched ${chosen} again: HEAD back at the commit asked for")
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
  message(FATAL_ERROR "the fetched headers do not compile:\n${errors}")
endif()

# A second configure finds the checkout and fetches nothing: the repository
# is gone by then.
file(REMOVE_RECURSE ${work}/stl.git)
set(first ${VANDREL_MSVC_STL_DIR})
vandrel_msvc_stl_locate("" ${beside} ${download_dir})
if(NOT VANDREL_MSVC_STL_DIR STREQUAL first)
  message(FATAL_ERROR "the second configure chose ${VANDREL_MSVC_STL_DIR}, not ${first}")
endif()
message(STATUS "fetched ${chosen} at its commit: STL headers found and compiled; reused on the second configure")
