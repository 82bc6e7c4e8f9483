# Dear ImGui, as the one target `vandrel::imgui` that the plugin and the host
# both link. Each links its own static copy: the plugin must draw into the
# host's context without ever sharing code or globals with the host's copy.
include_guard(GLOBAL)

if(MINGW OR VANDREL_MSVC_CROSS)
  # The Windows cross builds compile it from Debian's imgui source package.
  include(${CMAKE_CURRENT_LIST_DIR}/imgui_debian_source.cmake)
elseif(MSVC)
  # Visual Studio on Windows: vcpkg's imgui package (vcpkg.json).
  find_package(imgui CONFIG REQUIRED)
  add_library(vandrel_imgui INTERFACE)
  target_link_libraries(vandrel_imgui INTERFACE imgui::imgui)
  add_library(vandrel::imgui ALIAS vandrel_imgui)
else()
  # Debian's libimgui-dev through pkg-config. Its static library is
  # position-independent (so it can go into the plugin), already carries the
  # OpenGL2 renderer backend (ImGui_ImplOpenGL2_*), and rasterises fonts
  # through the system stb library (pkg-config "Requires: stb").
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VANDREL_IMGUI REQUIRED IMPORTED_TARGET imgui)

  add_library(vandrel_imgui INTERFACE)
  target_link_libraries(vandrel_imgui INTERFACE PkgConfig::VANDREL_IMGUI)
  add_library(vandrel::imgui ALIAS vandrel_imgui)
endif()
