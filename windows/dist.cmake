# `dist`: the archive a player downloads, dist/Vandrel-<version>-windows-x64.zip
# (scripts/release-zip), from the MSVC-ABI Vandrel.dll and what a player
# needs with it: the guide, and the licence of every part compiled into the
# DLL, each taken from the very source this tree compiles.
set(_dist_name Vandrel-${PROJECT_VERSION}-windows-x64)
set(_fmt_copyright /usr/share/doc/libfmt-dev/copyright)
set(_dist_files
  Vandrel.dll=$<TARGET_FILE:Vandrel>
  PLAYER-GUIDE.txt=${PROJECT_SOURCE_DIR}/docs/PLAYER-GUIDE.md
  LICENSE.txt=${PROJECT_SOURCE_DIR}/LICENSE
  # Dear ImGui and the stb parts it carries, as Debian's imgui source package lists them.
  licenses/Dear-ImGui.txt=${VANDREL_IMGUI_SOURCE_DIR}/debian/copyright
  licenses/fmt.txt=${_fmt_copyright}
  licenses/microsoft-STL.txt=${VANDREL_MSVC_STL_DIR}/LICENSE.txt
  licenses/microsoft-STL-NOTICE.txt=${VANDREL_MSVC_STL_DIR}/NOTICE.txt)

add_custom_target(dist
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/release-zip dist/${_dist_name}.zip
          --version ${PROJECT_VERSION} --guide PLAYER-GUIDE.txt
          ${_dist_files}
  DEPENDS Vandrel ${PROJECT_SOURCE_DIR}/scripts/release-zip
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Packing dist/${_dist_name}.zip"
  VERBATIM)

add_test(NAME dist_release_zip
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/tests/release_zip_test.py ${PROJECT_SOURCE_DIR}/scripts/release-zip)
