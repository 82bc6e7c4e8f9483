# Dear ImGui for the Windows cross builds, as the target `vandrel::imgui`: a static
# library compiled from Debian's imgui source package, the same version as the
# native build's libimgui-dev. The source is fetched once per build tree with
# `apt-get source` through a private apt configuration kept in the build tree
# (scripts/fetch-debian-source); the system's apt sources stay as they are.
include_guard(GLOBAL)

set(_imgui_work ${CMAKE_BINARY_DIR}/third_party/imgui-source)
set(_imgui_stamp ${_imgui_work}/source-dir.txt)

# The native build links Debian's libimgui-dev: take the source of that very
# version when it is installed, so both builds compile the same Dear ImGui.
execute_process(
  COMMAND dpkg-query -W "-f=\${source:Version}" libimgui-dev
  OUTPUT_VARIABLE _imgui_version
  RESULT_VARIABLE _imgui_query
  ERROR_QUIET)
set(_imgui_request imgui)
if(_imgui_query EQUAL 0 AND NOT _imgui_version STREQUAL "")
  set(_imgui_request imgui=${_imgui_version})
endif()

if(EXISTS ${_imgui_stamp})
  file(STRINGS ${_imgui_stamp} _imgui_stamp_lines)
  list(GET _imgui_stamp_lines 0 _imgui_fetched_request)
  list(GET _imgui_stamp_lines 1 VANDREL_IMGUI_SOURCE_DIR)
endif()
if(NOT _imgui_fetched_request STREQUAL _imgui_request OR NOT EXISTS ${VANDREL_IMGUI_SOURCE_DIR}/imgui.cpp)
  message(STATUS "Fetching Debian source package ${_imgui_request} for the Windows build")
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-debian-source ${_imgui_request} ${_imgui_work}
    OUTPUT_VARIABLE _imgui_fetch_output
    RESULT_VARIABLE _imgui_fetch_result)
  if(NOT _imgui_fetch_result EQUAL 0)
    message(FATAL_ERROR "Could not fetch Debian's ${_imgui_request} source package (see above)")
  endif()
  string(STRIP "${_imgui_fetch_output}" _imgui_fetch_output)
  string(REGEX REPLACE ".*\n" "" VANDREL_IMGUI_SOURCE_DIR "${_imgui_fetch_output}")
  file(WRITE ${_imgui_stamp} "${_imgui_request}\n${VANDREL_IMGUI_SOURCE_DIR}\n")
endif()

# Debian's own build also compiles misc/cpp (std::string input helpers); its
# font rasteriser comes from the stb headers that the source package carries.
add_library(vandrel_imgui STATIC
  ${VANDREL_IMGUI_SOURCE_DIR}/imgui.cpp
  ${VANDREL_IMGUI_SOURCE_DIR}/imgui_draw.cpp
  ${VANDREL_IMGUI_SOURCE_DIR}/imgui_tables.cpp
  ${VANDREL_IMGUI_SOURCE_DIR}/imgui_widgets.cpp
  ${VANDREL_IMGUI_SOURCE_DIR}/misc/cpp/imgui_stdlib.cpp
)
target_include_directories(vandrel_imgui SYSTEM PUBLIC ${VANDREL_IMGUI_SOURCE_DIR})
# A plugin draws into the host's context, whose clipboard and IME handlers the
# host installs: the library's own Win32 defaults would only add imports.
target_compile_definitions(vandrel_imgui PRIVATE IMGUI_DISABLE_WIN32_FUNCTIONS)
# Written for C++11, this version ORs its public and private flag enums
# together, which C++20 deprecates; only that warning is off.
target_compile_options(vandrel_imgui PRIVATE -Wno-deprecated-enum-enum-conversion)
add_library(vandrel::imgui ALIAS vandrel_imgui)
