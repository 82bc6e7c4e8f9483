# Where the MSVC-ABI build finds microsoft/STL at the pinned commit, in this
# order: the folder VANDREL_MSVC_STL_DIR names; ../shared/msvc-stl beside the
# source; or, only where neither is given or there and VANDREL_FETCH_MSVC_STL
# is ON, that very commit fetched with git into the build tree. The commit id
# is the check: git fetches the commit by its full id and the checkout's HEAD
# must be that id, so no hash of an archive has to be trusted. Off by
# default: the tests and CI never download.
include_guard(GLOBAL)

set(VANDREL_MSVC_STL_COMMIT cf1313c39169dc376761eddee23c5e408e01aaa9)
set(VANDREL_MSVC_STL_URL "https://github.com/microsoft/STL.git"
    CACHE STRING "Git repository microsoft/STL is fetched from (read only when VANDREL_FETCH_MSVC_STL is ON)")
# The tests fetch from repositories they make themselves, which cannot hold a
# commit of that id; nothing else sets this.
set(VANDREL_MSVC_STL_TEST_COMMIT ""
    CACHE STRING "Tests only: the full id of the commit to fetch in place of the pinned one (empty: the pinned one)")
option(VANDREL_FETCH_MSVC_STL
       "Fetch microsoft/STL at the pinned commit when VANDREL_MSVC_STL_DIR is empty and ../shared/msvc-stl is absent" OFF)

# Sets VANDREL_MSVC_STL_DIR in the caller's scope to the folder the build
# uses. `given` is the cache variable's value (empty: not given), `beside` the
# folder beside the source, `download_dir` where a fetch goes. Where none is
# found, the result is `beside`, which the inputs check then refuses with the
# ways to provide one.
function(vandrel_msvc_stl_locate given beside download_dir)
  if(NOT given STREQUAL "")
    set(dir "${given}")
  elseif(IS_DIRECTORY "${beside}" OR NOT VANDREL_FETCH_MSVC_STL)
    set(dir "${beside}")
  else()
    vandrel_msvc_stl_fetch("${download_dir}" dir)
  endif()
  get_filename_component(dir "${dir}" ABSOLUTE)
  set(VANDREL_MSVC_STL_DIR "${dir}" PARENT_SCOPE)
endfunction()

# Runs git with the arguments given; sets `out_var` to its exit code and
# `<out_var>_OUTPUT` to what it printed. Never asks for a password: a
# repository that wants one fails instead of waiting for an answer.
function(_vandrel_msvc_stl_git out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_TERMINAL_PROMPT=0 ${GIT_EXECUTABLE} ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  # One line, for a message that reads as one.
  string(REGEX REPLACE "[ \n]*\n[ \n]*" " " output "${output}")
  set(${out_var} "${result}" PARENT_SCOPE)
  set(${out_var}_OUTPUT "${output}" PARENT_SCOPE)
endfunction()

# Fetches the commit once per build tree, only it and with no history (a later
# configure reuses the checkout while its HEAD is still that commit), and sets
# `out_var` to the checkout.
function(vandrel_msvc_stl_fetch download_dir out_var)
  set(url "${VANDREL_MSVC_STL_URL}")
  set(commit "${VANDREL_MSVC_STL_COMMIT}")
  if(NOT VANDREL_MSVC_STL_TEST_COMMIT STREQUAL "")
    set(commit "${VANDREL_MSVC_STL_TEST_COMMIT}")
  endif()
  # Only a full id names one commit for certain; a short one or a branch name
  # could name another tomorrow.
  if(NOT commit MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "microsoft/STL fetch refused: '${commit}' is not a full 40-hex commit id")
  endif()
  string(LENGTH "${commit}" length)
  if(NOT length EQUAL 40)
    message(FATAL_ERROR "microsoft/STL fetch refused: '${commit}' is not a full 40-hex commit id")
  endif()
  find_package(Git QUIET)
  if(NOT GIT_FOUND)
    message(FATAL_ERROR "microsoft/STL fetch: git is not installed (scripts/install-deps windows-msvc installs it)")
  endif()

  set(tree "${download_dir}/STL")
  if(IS_DIRECTORY "${tree}/.git")
    _vandrel_msvc_stl_git(status -C "${tree}" rev-parse HEAD)
    if(status EQUAL 0 AND status_OUTPUT STREQUAL commit)
      set(${out_var} "${tree}" PARENT_SCOPE)
      return()
    endif()
  endif()

  file(REMOVE_RECURSE "${download_dir}")
  file(MAKE_DIRECTORY "${download_dir}")
  message(STATUS "Fetching microsoft/STL at ${commit} from ${url}")
  # Asked first, so that a wrong address and a missing commit say different things.
  _vandrel_msvc_stl_git(status ls-remote --quiet "${url}" HEAD)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${download_dir}")
    message(FATAL_ERROR "microsoft/STL fetch failed: no git repository could be read at ${url}: ${status_OUTPUT}")
  endif()
  _vandrel_msvc_stl_git(status -c init.defaultBranch=fetched init --quiet "${tree}")
  if(status EQUAL 0)
    _vandrel_msvc_stl_git(status -C "${tree}" fetch --quiet --depth 1 --no-tags "${url}" "${commit}")
    if(NOT status EQUAL 0)
      file(REMOVE_RECURSE "${download_dir}")
      message(FATAL_ERROR "microsoft/STL fetch refused: ${url} has no commit ${commit} "
        "(or will not hand it out by its id); nothing of it was used: ${status_OUTPUT}")
    endif()
    _vandrel_msvc_stl_git(status -C "${tree}" -c advice.detachedHead=false checkout --quiet FETCH_HEAD)
  endif()
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${download_dir}")
    message(FATAL_ERROR "microsoft/STL fetch failed in ${tree}: ${status_OUTPUT}")
  endif()
  _vandrel_msvc_stl_git(status -C "${tree}" rev-parse HEAD)
  if(NOT status EQUAL 0 OR NOT status_OUTPUT STREQUAL commit)
    file(REMOVE_RECURSE "${download_dir}")
    message(FATAL_ERROR "microsoft/STL fetch refused: the checkout from ${url} is at '${status_OUTPUT}', "
      "not ${commit}; nothing of it was used")
  endif()
  set(${out_var} "${tree}" PARENT_SCOPE)
endfunction()
