# Where the MSVC-ABI build finds microsoft/STL at the pinned commit, in this
# order: the folder VANDREL_MSVC_STL_DIR names; ../shared/msvc-stl beside the
# source; or, only where neither is given or there and VANDREL_FETCH_MSVC_STL
# is ON, the commit's source archive downloaded into the build tree and
# checked against its SHA-256 before anything in it is used. Off by default:
# the tests and CI never download.
include_guard(GLOBAL)

set(VANDREL_MSVC_STL_COMMIT cf1313c39169dc376761eddee23c5e408e01aaa9)
set(VANDREL_MSVC_STL_URL "https://github.com/microsoft/STL/archive/${VANDREL_MSVC_STL_COMMIT}.tar.gz"
    CACHE STRING "Source archive of microsoft/STL at the pinned commit (read only when VANDREL_FETCH_MSVC_STL is ON)")
# TO CONFIRM: the archive's SHA-256 has not been taken yet (this workplace has
# no network). Someone with network access downloads VANDREL_MSVC_STL_URL,
# checks that it holds the pinned commit, and writes `sha256sum`'s figure
# here in place of the placeholder; until then a download is refused.
set(VANDREL_MSVC_STL_SHA256_UNCONFIRMED "unconfirmed")
set(VANDREL_MSVC_STL_SHA256 "${VANDREL_MSVC_STL_SHA256_UNCONFIRMED}"
    CACHE STRING "SHA-256 of the archive at VANDREL_MSVC_STL_URL")
option(VANDREL_FETCH_MSVC_STL
       "Download microsoft/STL at the pinned commit when VANDREL_MSVC_STL_DIR is empty and ../shared/msvc-stl is absent" OFF)

# Sets VANDREL_MSVC_STL_DIR in the caller's scope to the folder the build
# uses. `given` is the cache variable's value (empty: not given), `beside` the
# folder beside the source, `download_dir` where a download goes. Where none
# is found, the result is `beside`, which the inputs check then refuses with
# the ways to provide one.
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

# Downloads and unpacks the archive once per build tree (a later configure
# reuses the unpacked tree while the expected hash is the same) and sets
# `out_var` to the unpacked checkout.
function(vandrel_msvc_stl_fetch download_dir out_var)
  set(url "${VANDREL_MSVC_STL_URL}")
  set(expected "${VANDREL_MSVC_STL_SHA256}")
  string(TOLOWER "${expected}" expected)
  if(expected STREQUAL VANDREL_MSVC_STL_SHA256_UNCONFIRMED)
    message(FATAL_ERROR "microsoft/STL download refused: the archive's SHA-256 is not filled in yet "
      "(VANDREL_MSVC_STL_SHA256 in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}); download ${url}, confirm it "
      "holds commit ${VANDREL_MSVC_STL_COMMIT} and pass VANDREL_MSVC_STL_SHA256=<its sha256sum> "
      "(to make, or with -D to cmake), or set VANDREL_MSVC_STL_DIR to a checkout of that commit")
  endif()
  string(LENGTH "${expected}" length)
  if(NOT expected MATCHES "^[0-9a-f]+$" OR NOT length EQUAL 64)
    message(FATAL_ERROR "microsoft/STL download refused: VANDREL_MSVC_STL_SHA256 '${expected}' is not a SHA-256 in hex")
  endif()

  set(tree "${download_dir}/STL-${VANDREL_MSVC_STL_COMMIT}")
  set(stamp "${download_dir}/unpacked-sha256.txt")
  if(EXISTS "${stamp}" AND IS_DIRECTORY "${tree}")
    file(READ "${stamp}" unpacked)
    if(unpacked STREQUAL expected)
      set(${out_var} "${tree}" PARENT_SCOPE)
      return()
    endif()
  endif()

  file(REMOVE_RECURSE "${download_dir}")
  set(archive "${download_dir}/STL-${VANDREL_MSVC_STL_COMMIT}.tar.gz")
  message(STATUS "Downloading microsoft/STL at ${VANDREL_MSVC_STL_COMMIT} from ${url}")
  file(DOWNLOAD "${url}" "${archive}" STATUS status TLS_VERIFY ON)
  list(GET status 0 code)
  if(NOT code EQUAL 0)
    list(GET status 1 reason)
    file(REMOVE_RECURSE "${download_dir}")
    message(FATAL_ERROR "microsoft/STL download failed: ${url}: ${reason}")
  endif()
  file(SHA256 "${archive}" actual)
  if(NOT actual STREQUAL expected)
    file(REMOVE_RECURSE "${download_dir}")
    message(FATAL_ERROR "microsoft/STL download refused: ${url} has SHA-256 ${actual}, expected ${expected} "
      "(VANDREL_MSVC_STL_SHA256); nothing of it was used")
  endif()

  # The archive holds one folder (STL-<commit>/ from the archive service);
  # whatever it is called, it becomes `tree`.
  set(unpack "${download_dir}/unpack")
  file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${unpack}")
  file(GLOB top LIST_DIRECTORIES true "${unpack}/*")
  list(LENGTH top count)
  if(NOT count EQUAL 1 OR NOT IS_DIRECTORY "${top}")
    file(REMOVE_RECURSE "${download_dir}")
    message(FATAL_ERROR "microsoft/STL download: ${url} does not hold one top folder, as a source archive does")
  endif()
  file(RENAME "${top}" "${tree}")
  file(REMOVE_RECURSE "${unpack}" "${archive}")
  file(WRITE "${stamp}" "${expected}")
  set(${out_var} "${tree}" PARENT_SCOPE)
endfunction()
