# Third-party code for the Windows cross builds (mingw-w64 and the MSVC-ABI
# clang-cl build), all of it from Debian:
#  - {fmt}, nlohmann-json, CLI11 and xxHash as copies of Debian's headers (libfmt-dev,
#    nlohmann-json3-dev, libcli11-dev, libxxhash-dev), fmt and xxHash in header-only mode. Only the copies go on the
#    include path: /usr/include itself holds glibc's headers, which would
#    shadow the Windows C library's.
#  - GoogleTest compiled from Debian's sources in /usr/src/googletest.
#  - Dear ImGui compiled from Debian's imgui source package (imgui_debian_source.cmake).
# Each defines the same target names the native build gets from find_package.
include_guard(GLOBAL)

set(VANDREL_DEBIAN_INCLUDE /usr/include CACHE PATH "Where Debian's -dev packages put their headers")
set(VANDREL_DEBIAN_GOOGLETEST /usr/src/googletest CACHE PATH "Debian's GoogleTest sources (package googletest)")
set(_third_party_include ${CMAKE_BINARY_DIR}/third_party/include)

# Copies one header directory of a Debian package beside the build.
function(vandrel_copy_debian_headers dir package)
  if(NOT EXISTS ${VANDREL_DEBIAN_INCLUDE}/${dir})
    message(FATAL_ERROR "${VANDREL_DEBIAN_INCLUDE}/${dir} is missing: install Debian's ${package}")
  endif()
  file(COPY ${VANDREL_DEBIAN_INCLUDE}/${dir} DESTINATION ${_third_party_include})
endfunction()

vandrel_copy_debian_headers(fmt libfmt-dev)
add_library(fmt::fmt-header-only INTERFACE IMPORTED GLOBAL)
target_include_directories(fmt::fmt-header-only SYSTEM INTERFACE ${_third_party_include})
target_compile_definitions(fmt::fmt-header-only INTERFACE FMT_HEADER_ONLY=1)

vandrel_copy_debian_headers(nlohmann nlohmann-json3-dev)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_third_party_include})

vandrel_copy_debian_headers(CLI libcli11-dev)

# xxHash's one header (cmake/xxhash.cmake makes the target).
if(NOT EXISTS ${VANDREL_DEBIAN_INCLUDE}/xxhash.h)
  message(FATAL_ERROR "${VANDREL_DEBIAN_INCLUDE}/xxhash.h is missing: install Debian's libxxhash-dev")
endif()
file(COPY ${VANDREL_DEBIAN_INCLUDE}/xxhash.h DESTINATION ${_third_party_include})
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${_third_party_include})

if(NOT EXISTS ${VANDREL_DEBIAN_GOOGLETEST}/CMakeLists.txt)
  message(FATAL_ERROR "${VANDREL_DEBIAN_GOOGLETEST} is missing: install Debian's googletest")
endif()
set(BUILD_GMOCK OFF)
set(INSTALL_GTEST OFF)
# GoogleTest on Windows has threading of its own; no pthread search. Its
# project defines the GTest::gtest and GTest::gtest_main names itself.
set(gtest_disable_pthreads ON)
add_subdirectory(${VANDREL_DEBIAN_GOOGLETEST} ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL SYSTEM)

include(${CMAKE_CURRENT_LIST_DIR}/imgui_debian_source.cmake)
